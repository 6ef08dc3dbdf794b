// The conversions of a JavaScript number to the engine's positions, for every call of the
// WebAssembly build: the host hands the module the number as a double, whether through a
// napi_value (arguments_wasm.cpp) or as a direct parameter (direct_calls.cpp).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quillet::binding {

// ToUint32: the value truncated, modulo 2^32; NaN and the infinities give 0.
inline std::uint32_t to_u32(double given) {
  constexpr double kModulus = 4294967296.0;
  double wrapped = std::isfinite(given) ? std::fmod(std::trunc(given), kModulus) : 0;
  if (wrapped < 0) wrapped += kModulus;
  return static_cast<std::uint32_t>(wrapped);
}

// NaN and the infinities give 0, values past the range the nearest end, others are truncated.
inline std::int64_t to_i64(double given) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(given)) return 0;
  if (given >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (given < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(given);
}

}  // namespace quillet::binding
