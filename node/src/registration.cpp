/*
 * Turns two tables of names and callbacks into JavaScript functions, the first set on the given
 * object, the second on a nested one. The first refusal ends the work, so a failure over the
 * second table leaves the first one's functions defined.
 */
#include "registration.h"

#include <span>
#include <vector>

#include "members.h"
#include "utf16_members.h"

namespace quillet::binding {

namespace {

Binding<void> define_functions(napi_env env, napi_value object,
                               std::span<const NativeFunction> functions,
                               std::string_view message) {
  std::vector<napi_property_descriptor> descriptors(functions.size());
  for (std::size_t i = 0; i < functions.size(); ++i) {
    // Every function is created before any is defined, so a refusal here leaves `object`
    // untouched.
    const Binding<napi_value> function =
        napi_result(message, napi_create_function, env, functions[i].name, NAPI_AUTO_LENGTH,
                    functions[i].callback, nullptr);
    if (!function) return std::unexpected(function.error());
    // The function goes in as a plain value; napi_default makes the property read-only,
    // non-enumerable and non-configurable.
    descriptors[i] = {functions[i].name, nullptr,   nullptr,      nullptr,
                      nullptr,           *function, napi_default, nullptr};
  }
  return napi_checked(message, napi_define_properties, env, object, descriptors.size(),
                      descriptors.data());
}

}  // namespace

Binding<void> define_native_functions(napi_env env, napi_value object, std::string_view message) {
  if (Binding<void> defined = define_functions(env, object, native_functions(), message);
      !defined) {
    return defined;
  }
  const Binding<napi_value> utf16 = napi_result(message, napi_create_object, env);
  if (!utf16) return std::unexpected(utf16.error());
  if (Binding<void> defined = define_functions(env, *utf16, utf16_native_functions(), message);
      !defined) {
    return defined;
  }
  // Attached last, so `utf16` appears only once its functions are defined.
  return napi_checked(message, napi_set_named_property, env, object, "utf16", *utf16);
}

}  // namespace quillet::binding
