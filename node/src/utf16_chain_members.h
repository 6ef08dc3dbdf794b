// The native functions of the members only the UTF-16 class has (hasChanged, clone, slice, move,
// indent, replace, replaceAll), and overwriteBatch, the overwrites the class held back, taking the
// handle first as utf16_members.h's do. replace, replaceAll and overwriteBatch take a batch of
// overwrites the class packed (lib/overwrite-batch.js) and make them in one call.
#pragma once

#include <span>

#include "members.h"

namespace quillet::binding {

// In byte order of the names.
std::span<const NativeFunction> utf16_chain_native_functions();

}  // namespace quillet::binding
