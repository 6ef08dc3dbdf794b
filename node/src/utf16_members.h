// The native functions of the UTF-16 class (lib/utf16.js), as members.h has those of the
// byte-offset class: `create(original)` makes the native object (a Utf16Quillet) and gives its
// handle, each other function takes that handle first and the member's checked arguments after
// it. A member that takes positions converts them by one call of the UTF-16 engine object.
#pragma once

#include <span>

#include "members.h"

namespace quillet::binding {

// In byte order of the names.
std::span<const NativeFunction> utf16_native_functions();

}  // namespace quillet::binding
