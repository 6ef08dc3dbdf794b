// The WebAssembly module's entry: the native functions (those of quillet/utf16 as their `utf16`
// object) and the module functions as its exports, over which the JavaScript entries (node.cjs,
// browser_instance.mjs) make the classes with lib/quillet.js and lib/utf16.js.
#include <string_view>

#include "napi_support.h"
#include "registration.h"
#include "resident_module.h"

namespace {

constexpr std::string_view kRegisterFailed = "Failed to register the functions of `Quillet`";

}  // namespace

EXTERN_C_START
NAPI_MODULE_EXPORT napi_value NAPI_MODULE_INITIALIZER(napi_env env, napi_value exports) {
  quillet::binding::keep_module_loaded();
  quillet::binding::Binding<void> defined =
      quillet::binding::define_native_functions(env, exports, kRegisterFailed);
  if (defined) defined = quillet::binding::define_module_functions(env, exports, kRegisterFailed);
  if (!defined) quillet::binding::throw_binding_error(env, defined.error());
  return exports;
}
EXTERN_C_END
