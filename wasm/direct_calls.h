// The hot members of the WebAssembly build as direct exports of the module, which its JavaScript
// side (direct_calls.cjs) calls with numbers and flags as WebAssembly parameters and texts it
// wrote into the module's memory, without emnapi's Node-API in between; the other members go
// through Node-API (members.h). A direct call that fails leaves its failure pending and returns
// a mark of it; the native function takeFailure then gives it as the Error value the class
// throws, so failures stay values and keep their messages and codes.
#pragma once

#include <node_api.h>

#include <string_view>

#include "napi_support.h"

namespace quillet::binding {

// Keeps `env`, which the direct calls report held bytes to (the module has one environment), and
// defines takeFailure on `exports`; a refusal of the host fails with `message`.
Binding<void> define_direct_calls(napi_env env, napi_value exports, std::string_view message);

}  // namespace quillet::binding
