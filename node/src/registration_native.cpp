// The addon's entry: the class made inside the environment from its source, over the native
// functions, and set on the exports as `Quillet`, beside the module functions.
#include <string_view>

#include "class_source.h"
#include "napi_support.h"
#include "registration.h"
#include "resident_module.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kRegisterFailed =
    "Failed to register class `Quillet` generate by struct `Quillet`";

napi_status define_class(napi_env env, napi_value* made) {
  napi_value functions = nullptr;
  napi_value source = nullptr;
  napi_value define = nullptr;
  napi_value global = nullptr;
  napi_status status = napi_create_object(env, &functions);
  if (status == napi_ok) status = define_native_functions(env, functions);
  if (status == napi_ok) {
    status = napi_create_string_utf8(env, kClassSource.data(), kClassSource.size(), &source);
  }
  if (status == napi_ok) status = napi_run_script(env, source, &define);
  if (status == napi_ok) status = napi_get_global(env, &global);
  if (status == napi_ok) status = napi_call_function(env, global, define, 1, &functions, made);
  return status;
}

napi_value register_module(napi_env env, napi_value exports) {
  keep_module_loaded();
  napi_value made = nullptr;
  napi_status status = define_class(env, &made);
  if (status == napi_ok) status = napi_set_named_property(env, exports, "Quillet", made);
  if (status == napi_ok) status = define_module_functions(env, exports);
  if (status != napi_ok) throw_binding_error(env, binding_failure(status, kRegisterFailed).error());
  return exports;
}

}  // namespace

}  // namespace quillet::binding

// The module's version is declared in module_version.cpp.
EXTERN_C_START
NAPI_MODULE_EXPORT napi_value NAPI_MODULE_INITIALIZER(napi_env env, napi_value exports) {
  return quillet::binding::register_module(env, exports);
}
EXTERN_C_END
