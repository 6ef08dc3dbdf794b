#include "results.h"

#include <limits>

namespace quillet::binding {

namespace {

constexpr std::string_view kStringResultFailed =
    "Failed to convert native text into a JavaScript string";
constexpr std::string_view kBooleanResultFailed =
    "Failed to convert native result into a JavaScript boolean";
constexpr std::string_view kNumberResultFailed =
    "Failed to convert native result into a JavaScript number";
constexpr std::string_view kNumbersResultFailed =
    "Failed to convert native numbers into a JavaScript Int32Array";
constexpr std::string_view kLengthTooLarge =
    "Failed to convert native result into a JavaScript number: the rendered text is longer "
    "than 4294967295 bytes";

}  // namespace

// With a valid text the host fails only on its size: past INT_MAX units of the form it is given
// (bytes of UTF-8 or Latin-1, UTF-16 code units) with napi_invalid_arg, or past the longest
// string the engine can hold (about 2^29 UTF-16 code units on 64-bit V8, half that on 32-bit),
// which no Node-API call tells in advance. The sizes go into the message, so the caller sees
// why rather than a bare refusal.
std::unexpected<BindingError> too_long(napi_status status, std::size_t bytes, std::uint64_t units) {
  return binding_failure(status, std::string(kStringResultFailed) + ": the text is " +
                                     std::to_string(bytes) + " bytes (" + std::to_string(units) +
                                     " UTF-16 code units) long, more than a JavaScript string can "
                                     "hold");
}

std::unexpected<BindingError> numbers_failure(napi_status status) {
  return binding_failure(status, kNumbersResultFailed);
}

Binding<napi_value> create_boolean(napi_env env, bool value) {
  return napi_result(kBooleanResultFailed, napi_get_boolean, env, value);
}

Binding<napi_value> create_length(napi_env env, std::uint64_t length) {
  if (length > std::numeric_limits<std::uint32_t>::max()) {
    return binding_failure(napi_generic_failure, kLengthTooLarge);
  }
  return napi_result(kNumberResultFailed, napi_create_uint32, env,
                     static_cast<std::uint32_t>(length));
}

}  // namespace quillet::binding
