#include "resident_module.h"

namespace quillet::binding {

// A WebAssembly instance lives as long as the JavaScript that holds it: nothing is unloaded
// under it.
void keep_module_loaded() {}

}  // namespace quillet::binding
