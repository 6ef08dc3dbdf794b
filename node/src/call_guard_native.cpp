// Natively a failed allocation ends the process, so memory is always intact.
#include "call_guard.h"

namespace quillet::binding {

Binding<void> check_memory_intact() { return {}; }

}  // namespace quillet::binding
