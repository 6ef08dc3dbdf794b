// Natively a failed allocation ends the process, so every object is always intact.
#include "call_guard.h"

namespace quillet::binding {

void start_call() {}

Binding<void> check_object_intact(HeldState&) { return {}; }

}  // namespace quillet::binding
