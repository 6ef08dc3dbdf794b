#include "registration.h"

#include <array>

#include "members.h"
#include "module_functions.h"

namespace quillet::binding {

namespace {

napi_status define_functions(napi_env env, napi_value object,
                             std::span<const NativeFunction> functions) {
  std::array<napi_property_descriptor, 32> descriptors{};
  if (functions.size() > descriptors.size()) return napi_generic_failure;
  for (std::size_t i = 0; i < functions.size(); ++i) {
    napi_value function = nullptr;
    const napi_status status = napi_create_function(env, functions[i].name, NAPI_AUTO_LENGTH,
                                                    functions[i].callback, nullptr, &function);
    if (status != napi_ok) return status;
    descriptors[i] = {functions[i].name, nullptr,  nullptr,      nullptr,
                      nullptr,           function, napi_default, nullptr};
  }
  return napi_define_properties(env, object, functions.size(), descriptors.data());
}

}  // namespace

napi_status define_native_functions(napi_env env, napi_value object) {
  return define_functions(env, object, native_functions());
}

napi_status define_module_functions(napi_env env, napi_value object) {
  return define_functions(env, object, module_functions());
}

}  // namespace quillet::binding
