/*
 * Turns a recorded allocation failure into an error result, for callers to test before touching
 * the module's objects.
 */
#include <string>

#include "call_guard.h"
#include "host.h"

namespace quillet::binding {

Binding<void> check_memory_intact() {
  // The first failed size is kept and never cleared, so every later check fails too.
  const std::optional<std::size_t> size = failed_allocation();
  if (!size) return {};
  return std::unexpected(BindingError{
      kOutOfMemoryStatus, "Out of memory: an earlier call could not allocate " +
                              std::to_string(*size) +
                              " bytes (WebAssembly memory holds at most 4 GiB), so the objects "
                              "of this module can no longer be used"});
}

}  // namespace quillet::binding
