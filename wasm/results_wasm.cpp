// Results as emnapi takes them.
#include <emnapi.h>

#include <climits>
#include <cstdint>

#include "host.h"
#include "results.h"
#include "string_limit.h"
#include "utf8.h"

namespace quillet::binding {

// emnapi's Latin-1 strings end at the first NUL, and its UTF-8 ones are decoded by the host's
// TextDecoder, its fastest path for any text (the module's imports decode a text longer than
// the decoder takes at once in pieces). A text the host refuses would throw inside it, through
// this frame, so the sizes are checked first: past INT_MAX bytes, then past the longest string
// (UTF-16 code units, never more than bytes).
namespace {

auto refusal_of(std::string_view text) {
  return [text](napi_status status) {
    return too_long(status, text.size(), utf8::utf16_length(text));
  };
}

}  // namespace

Binding<void> fits_in_string(std::string_view text) {
  static const std::uint32_t max_units = quillet_host_max_string_length();
  const auto refused = refusal_of(text);
  if (text.size() > INT_MAX) return refused(napi_invalid_arg);
  if (text.size() > max_units && utf8::utf16_length(text) > max_units) {
    return refused(napi_generic_failure);
  }
  return {};
}

Binding<napi_value> copy_into_string(napi_env env, std::string_view text) {
  if (Binding<void> fits = fits_in_string(text); !fits) return std::unexpected(fits.error());
  return napi_result(refusal_of(text), napi_create_string_utf8, env, text.data(), text.size());
}

Binding<napi_value> create_string(napi_env env, std::string text) {
  return copy_into_string(env, text);
}

// A view of the module's memory, copied by its own slice() into a buffer of the host before the
// call returns and the numbers are freed. A buffer the host allocates through Node-API would be
// paired with a block of the module's memory until the host collects it.
Binding<napi_value> create_int32_array(napi_env env, std::span<const std::int32_t> numbers) {
  const Binding<napi_value> view =
      napi_result(numbers_failure, emnapi_create_memory_view, env, emnapi_int32_array,
                  const_cast<std::int32_t*>(numbers.data()), numbers.size_bytes(),
                  static_cast<napi_finalize>(nullptr), static_cast<void*>(nullptr));
  if (!view) return view;
  const Binding<napi_value> slice =
      napi_result(numbers_failure, napi_get_named_property, env, *view, "slice");
  if (!slice) return slice;
  return napi_result(numbers_failure, napi_call_function, env, *view, *slice, std::size_t{0},
                     static_cast<const napi_value*>(nullptr));
}

}  // namespace quillet::binding
