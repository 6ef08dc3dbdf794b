#include <dlfcn.h>

#include "resident_module.h"

namespace quillet::binding {

// A second reference to the module's own file, with RTLD_NODELETE, which dlclose never drops.
void keep_module_loaded() {
  Dl_info module{};
  if (dladdr(reinterpret_cast<void*>(&keep_module_loaded), &module) == 0 ||
      module.dli_fname == nullptr) {
    return;
  }
  dlopen(module.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace quillet::binding
