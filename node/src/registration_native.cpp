// The addon's entry: the classes made inside the environment from their sources, over the native
// functions, and set on the exports: the byte-offset class as `Quillet`, the UTF-16 class of
// `quillet/utf16` as `Utf16Quillet`.
#include <string_view>

#include "class_source.h"
#include "napi_support.h"
#include "registration.h"
#include "resident_module.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kRegisterFailed =
    "Failed to register class `Quillet` generate by struct `Quillet`";

napi_status define_classes(napi_env env, napi_value* made) {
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
  napi_value byte_class = nullptr;
  napi_value utf16_class = nullptr;
  napi_status status = define_classes(env, &made);
  if (status == napi_ok) status = napi_get_named_property(env, made, "Quillet", &byte_class);
  if (status == napi_ok) status = napi_get_named_property(env, made, "Utf16Quillet", &utf16_class);
  if (status == napi_ok) status = napi_set_named_property(env, exports, "Quillet", byte_class);
  if (status == napi_ok) status = napi_set_named_property(env, exports, "Utf16Quillet", utf16_class);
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
