#include <string>

#include "call_guard.h"
#include "host.h"

namespace quillet::binding {

namespace {

// The object of the running call, null in a construction; set afresh by every native function
// before it can allocate (a finalizer allocates nothing), so it never names an object freed since.
HeldState* object_in_call = nullptr;

}  // namespace

void start_call() { object_in_call = nullptr; }

Binding<void> check_object_intact(HeldState& held) {
  object_in_call = &held;
  if (held.failed_allocation == 0) return {};
  return std::unexpected(BindingError{
      kOutOfMemoryStatus, "Out of memory: an earlier call on this instance could not allocate " +
                              std::to_string(held.failed_allocation) +
                              " bytes (WebAssembly memory holds at most 4 GiB), so it can no "
                              "longer be used"});
}

bool record_allocation_failure(std::size_t size) {
  if (object_in_call == nullptr) return false;
  if (object_in_call->failed_allocation == 0) object_in_call->failed_allocation = size;
  return true;
}

}  // namespace quillet::binding
