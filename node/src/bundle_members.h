// The native functions of quillet/utf16's Bundle (lib/bundle.js), among the UTF-16 class's: each
// takes the bundle's intro and outro, then its sources as one array of four values each (an
// instance's handle, its filename or undefined, the separator before it, its ignoreList flag),
// and the map members the seven values of read_utf16_map_options after them. The engine's view
// of the bundle (core/src/bundle.h) is made for the call over the instances' objects.
#pragma once

#include <node_api.h>

#include "napi_support.h"
#include "native_function.h"

namespace quillet::binding {

Binding<napi_value> bundle_to_string(napi_env env, const Arguments<3>& args);
Binding<napi_value> bundle_generate_map(napi_env env, const Arguments<10>& args);
Binding<napi_value> bundle_generate_decoded_map(napi_env env, const Arguments<10>& args);

}  // namespace quillet::binding
