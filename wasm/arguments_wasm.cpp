// Arguments as emnapi hands them over: texts and numbers through the module's own imports (see
// host.h), since emnapi's conversions make a view of the module's memory at every call and copy
// a string one code unit at a time.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "arguments.h"
#include "host.h"

namespace quillet::binding {

namespace {

// Longer texts up to kOnePassUnits UTF-16 code units are converted in one pass into a buffer
// sized for the worst case; longer ones are measured first, so that converting them never needs
// three times their size.
constexpr std::size_t kOnePassUnits = std::size_t{1} << 16;

}  // namespace

// The host writes the UTF-8 form as V8 does: a lone surrogate becomes U+FFFD (emnapi's
// napi_get_value_string_utf8 joins it with the character after it).
std::string_view read_text(napi_env, napi_value value, TextSpace& space) {
  const std::int32_t length_in_units = quillet_host_string_units(value);
  expect_converted(length_in_units < 0 ? napi_string_expected : napi_ok);
  const auto units = static_cast<std::size_t>(std::max(length_in_units, 0));
  // A UTF-16 code unit becomes at most three UTF-8 bytes (a surrogate pair, four for two units).
  if (3 * units <= space.stack.size()) {
    const std::size_t length = quillet_host_write_utf8(value, space.stack.data(), 3 * units);
    return std::string_view(space.stack.data(), length);
  }
  const std::size_t capacity = units > kOnePassUnits ? quillet_host_utf8_length(value) : 3 * units;
  space.heap.resize_and_overwrite(capacity, [&](char* data, std::size_t) {
    return quillet_host_write_utf8(value, data, capacity);
  });
  return std::string_view(space.heap);
}

// Sized from the UTF-16 length already, whatever the text's use. The host writes UTF-8 only, so
// the table of positions is made from that form, by a pass of its own.
std::string_view read_text_to_keep(napi_env env, napi_value value, TextSpace& space,
                                   Utf16Positions* positions) {
  const std::string_view text = read_text(env, value, space);
  if (positions != nullptr) *positions = Utf16Positions::of_utf8(text);
  return text;
}

// ToUint32: the value truncated, modulo 2^32; NaN and the infinities give 0.
std::uint32_t read_u32(napi_env, napi_value value) {
  const double given = quillet_host_number(value);
  constexpr double kModulus = 4294967296.0;
  double wrapped = std::isfinite(given) ? std::fmod(std::trunc(given), kModulus) : 0;
  if (wrapped < 0) wrapped += kModulus;
  return static_cast<std::uint32_t>(wrapped);
}

// NaN and the infinities give 0, values past the range the nearest end, others are truncated.
std::int64_t read_i64(napi_env, napi_value value) {
  const double given = quillet_host_number(value);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(given)) return 0;
  if (given >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (given < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(given);
}

bool read_bool(napi_env, napi_value value) { return quillet_host_flag(value); }

Binding<void*> read_handle(napi_env, napi_value value) {
  void* const held = quillet_host_external(value);
  if (held == nullptr) return binding_failure(napi_invalid_arg, kHandleExpected);
  return held;
}

// A value that names no string is the undefined the class passes for an absent one.
bool is_undefined(napi_env, napi_value value) { return quillet_host_string_units(value) < 0; }

}  // namespace quillet::binding
