#include "held_quillet.h"

#include <algorithm>
#include <cstdlib>

namespace quillet::binding {

namespace {

// Below this change a report would cost more than it tells.
constexpr std::int64_t kSmallestStep = std::int64_t{16} << 10;  // bytes

}  // namespace

void report_held_bytes(napi_env env, HeldState& held, std::size_t held_bytes) {
  const auto bytes = static_cast<std::int64_t>(held_bytes);
  const std::int64_t change = bytes - held.reported;
  if (held.reported != 0 && std::abs(change) < std::max(kSmallestStep, held.reported / 8)) return;
  std::int64_t total = 0;
  if (napi_adjust_external_memory(env, change, &total) == napi_ok) held.reported = bytes;
}

bool release_held_bytes(napi_env env, HeldState& held) {
  std::int64_t total = 0;
  // Its status is not looked at: a finalizer has no caller to tell, and the object goes either
  // way; a refused report leaves the host's count of external memory high, a hint only.
  if (held.reported != 0) napi_adjust_external_memory(env, -held.reported, &total);
  return held.failed_allocation == 0;
}

}  // namespace quillet::binding
