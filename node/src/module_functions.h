// The native functions of the module beside the class, which the JavaScript entries wrap
// (lib/compose-maps.js): `composeMaps(texts)` composes the JSON texts of a chain's maps, the
// newest first, and gives the composed map's fields as an object; `sourceMapUrl(json)` gives the
// data: URL of a JSON text. A failure gives an Error value instead, for the wrapper to throw.
#pragma once

#include <span>

#include "members.h"

namespace quillet::binding {

std::span<const NativeFunction> module_functions();

}  // namespace quillet::binding
