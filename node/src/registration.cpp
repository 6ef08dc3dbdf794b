#include "registration.h"

#include <span>
#include <vector>

#include "members.h"
#include "utf16_members.h"

namespace quillet::binding {

namespace {

napi_status define_functions(napi_env env, napi_value object,
                             std::span<const NativeFunction> functions) {
  std::vector<napi_property_descriptor> descriptors(functions.size());
  for (std::size_t i = 0; i < functions.size(); ++i) {
    napi_value function = nullptr;
    const napi_status status = napi_create_function(env, functions[i].name, NAPI_AUTO_LENGTH,
                                                    functions[i].callback, nullptr, &function);
    if (status != napi_ok) return status;
    descriptors[i] = {functions[i].name, nullptr,  nullptr,      nullptr,
                      nullptr,           function, napi_default, nullptr};
  }
  return napi_define_properties(env, object, descriptors.size(), descriptors.data());
}

}  // namespace

napi_status define_native_functions(napi_env env, napi_value object) {
  napi_value utf16 = nullptr;
  napi_status status = define_functions(env, object, native_functions());
  if (status == napi_ok) status = napi_create_object(env, &utf16);
  if (status == napi_ok) status = define_functions(env, utf16, utf16_native_functions());
  if (status == napi_ok) status = napi_set_named_property(env, object, "utf16", utf16);
  return status;
}

}  // namespace quillet::binding
