/*
 * Turns the native function table into properties of a JavaScript object, stopping at the first
 * status that is not napi_ok.
 */
#include "registration.h"

#include <array>

#include "members.h"

namespace quillet::binding {

napi_status define_native_functions(napi_env env, napi_value object) {
  const std::span<const NativeFunction> functions = native_functions();
  std::array<napi_property_descriptor, 32> descriptors{};
  // The descriptors live in a fixed array, so a table of 33 functions fails here before any is
  // created; raise the size when the table outgrows it.
  if (functions.size() > descriptors.size()) return napi_generic_failure;
  for (std::size_t i = 0; i < functions.size(); ++i) {
    napi_value function = nullptr;
    const napi_status status = napi_create_function(env, functions[i].name, NAPI_AUTO_LENGTH,
                                                    functions[i].callback, nullptr, &function);
    if (status != napi_ok) return status;
    descriptors[i] = {functions[i].name, nullptr,  nullptr,      nullptr,
                      nullptr,           function, napi_default, nullptr};
  }
  // Passes the filled descriptors only, leaving out the zeroed rest of the array.
  return napi_define_properties(env, object, functions.size(), descriptors.data());
}

}  // namespace quillet::binding
