// The addon's entry: the classes made inside the environment from their sources, over the native
// functions, and set on the exports: the byte-offset class as `Quillet`, the UTF-16 class of
// `quillet/utf16` as `Utf16Quillet`; beside them, the module functions.
#include <string_view>

#include "class_source.h"
#include "napi_support.h"
#include "registration.h"
#include "resident_module.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kRegisterFailed =
    "Failed to register class `Quillet` generate by struct `Quillet`";

// The classes the source defines over an object of the native functions, set on `exports`.
Binding<void> define_classes(napi_env env, napi_value exports) {
  Binding<napi_value> functions = napi_result(kRegisterFailed, napi_create_object, env);
  if (!functions) return std::unexpected(functions.error());
  if (Binding<void> defined = define_native_functions(env, *functions, kRegisterFailed); !defined) {
    return defined;
  }
  const Binding<napi_value> source = napi_result(kRegisterFailed, napi_create_string_utf8, env,
                                                 kClassSource.data(), kClassSource.size());
  if (!source) return std::unexpected(source.error());
  const Binding<napi_value> define = napi_result(kRegisterFailed, napi_run_script, env, *source);
  if (!define) return std::unexpected(define.error());
  const Binding<napi_value> global = napi_result(kRegisterFailed, napi_get_global, env);
  if (!global) return std::unexpected(global.error());
  const Binding<napi_value> made =
      napi_result(kRegisterFailed, napi_call_function, env, *global, *define, 1, &*functions);
  if (!made) return std::unexpected(made.error());
  for (const char* name : {"Quillet", "Utf16Quillet", "Utf16Bundle"}) {
    const Binding<napi_value> made_class =
        napi_result(kRegisterFailed, napi_get_named_property, env, *made, name);
    if (!made_class) return std::unexpected(made_class.error());
    if (Binding<void> set =
            napi_checked(kRegisterFailed, napi_set_named_property, env, exports, name, *made_class);
        !set) {
      return set;
    }
  }
  return {};
}

napi_value register_module(napi_env env, napi_value exports) {
  keep_module_loaded();
  Binding<void> defined = define_classes(env, exports);
  if (defined) defined = define_module_functions(env, exports, kRegisterFailed);
  if (!defined) throw_binding_error(env, defined.error());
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
