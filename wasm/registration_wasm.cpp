// The WebAssembly module's entry: the native functions as its exports (those of quillet/utf16 as
// their `utf16` object), over which the JavaScript entries (node.cjs, browser_instance.mjs) make
// the classes with lib/quillet.js and lib/utf16.js.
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
  const quillet::binding::Binding<void> defined =
      quillet::binding::define_native_functions(env, exports, kRegisterFailed);
  if (!defined) quillet::binding::throw_binding_error(env, defined.error());
  return exports;
}
EXTERN_C_END
