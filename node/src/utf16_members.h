// The native functions of the UTF-16 class (lib/utf16.js), as members.h has those of the
// byte-offset class: `create(original)` makes the native object (a Utf16Quillet) and gives its
// handle, each other function takes that handle first and the member's checked arguments after
// it. A member that takes positions converts them by one call of the UTF-16 engine object.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "members.h"

namespace quillet::binding {

// In byte order of the names.
std::span<const NativeFunction> utf16_native_functions();

// A call as the message of its failure names it: the member and the values read, "name(a, b)".
std::string utf16_call(std::string_view name, std::initializer_list<std::string> values);

}  // namespace quillet::binding
