// The source of lib/quillet.js, wrapped so that a script of it evaluates to its defineQuillet
// function without leaving a binding in the global scope; made by the build.
#pragma once

#include <string_view>

namespace quillet::binding {

extern const std::string_view kClassSource;

}  // namespace quillet::binding
