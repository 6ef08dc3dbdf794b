#include <windows.h>

#include "resident_module.h"

namespace quillet::binding {

// A pinned module stays loaded whatever FreeLibrary is called on it.
void keep_module_loaded() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&keep_module_loaded), &module);
}

}  // namespace quillet::binding
