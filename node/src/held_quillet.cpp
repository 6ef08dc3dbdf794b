#include "held_quillet.h"

#include <algorithm>
#include <cstdlib>

namespace quillet::binding {

namespace {

// Below this change a report would cost more than it tells.
constexpr std::int64_t kSmallestStep = std::int64_t{16} << 10;  // bytes

}  // namespace

void report_held_bytes(napi_env env, HeldQuillet& held) {
  const auto bytes = static_cast<std::int64_t>(held.engine.held_bytes());
  const std::int64_t change = bytes - held.reported;
  if (held.reported != 0 && std::abs(change) < std::max(kSmallestStep, held.reported / 8)) return;
  std::int64_t total = 0;
  if (napi_adjust_external_memory(env, change, &total) == napi_ok) held.reported = bytes;
}

void finalize_held_quillet(napi_env env, void* object, void*) {
  auto* held = static_cast<HeldQuillet*>(object);
  std::int64_t total = 0;
  // Its status is not looked at: a finalizer has no caller to tell, and the object goes either
  // way; a refused report leaves the host's count of external memory high, a hint only.
  if (held->reported != 0) napi_adjust_external_memory(env, -held->reported, &total);
  if (held->failed_allocation == 0) delete held;
}

}  // namespace quillet::binding
