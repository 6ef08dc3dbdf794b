#include "registration.h"

#include <array>

#include "members.h"

namespace quillet::binding {

Binding<void> define_native_functions(napi_env env, napi_value object, std::string_view message) {
  const std::span<const NativeFunction> functions = native_functions();
  std::array<napi_property_descriptor, 32> descriptors{};
  if (functions.size() > descriptors.size()) return binding_failure(napi_generic_failure, message);
  for (std::size_t i = 0; i < functions.size(); ++i) {
    const Binding<napi_value> function =
        napi_result(message, napi_create_function, env, functions[i].name, NAPI_AUTO_LENGTH,
                    functions[i].callback, nullptr);
    if (!function) return std::unexpected(function.error());
    descriptors[i] = {functions[i].name, nullptr,   nullptr,      nullptr,
                      nullptr,           *function, napi_default, nullptr};
  }
  return napi_checked(message, napi_define_properties, env, object, functions.size(),
                      descriptors.data());
}

}  // namespace quillet::binding
