// The native functions of the members only the UTF-16 class has (hasChanged, clone, slice, move,
// indent, replace, replaceAll), taking the handle first as utf16_members.h's do. replace and
// replaceAll take the matches the class found (lib/replace.js) and make them in one call.
#pragma once

#include <span>

#include "members.h"

namespace quillet::binding {

// In byte order of the names.
std::span<const NativeFunction> utf16_chain_native_functions();

}  // namespace quillet::binding
