// The source of lib/quillet.js, wrapped so that a script of it evaluates to its defineQuillet
// function without leaving a binding in the global scope; made by the build. The addon runs it
// because its exports are the class and Node-API has no require; why the WebAssembly build
// imports the same file instead is said at the top of lib/quillet.js.
#pragma once

#include <string_view>

namespace quillet::binding {

extern const std::string_view kClassSource;

}  // namespace quillet::binding
