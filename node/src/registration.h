// What the module's entry does in every environment (the main thread or a worker) that loads
// it. The class is defined in JavaScript (lib/quillet.js) over the native functions; each host's
// entry puts them together its own way (registration_native.cpp runs the class's source inside
// the environment, the WebAssembly build's registration_wasm.cpp exports the functions for its
// JavaScript entries to do so).
#pragma once

#include <node_api.h>

#include <string_view>

#include "napi_support.h"

namespace quillet::binding {

// Defines the native functions of the byte-offset class (see members.h) on `object`, each a named
// function, and those of the UTF-16 class (utf16_members.h) on an object of the same kind that is
// `object.utf16`; a refusal of the host fails with `message`.
Binding<void> define_native_functions(napi_env env, napi_value object, std::string_view message);

}  // namespace quillet::binding
