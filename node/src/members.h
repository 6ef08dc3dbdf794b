// The native functions the class calls (lib/quillet.js), one per member but generateMap, which
// has nothing to do: `create(original)` makes the native object of a new instance and gives its
// handle; each other function takes that handle first and the member's checked arguments after
// it. An edit gives undefined, a read its value; any failure gives an Error value instead, for
// the class to throw.
#pragma once

#include <node_api.h>

#include <span>

namespace quillet::binding {

struct NativeFunction {
  const char* name;
  napi_callback callback;
};

// In byte order of the names.
std::span<const NativeFunction> native_functions();

}  // namespace quillet::binding
