// The sources of lib/quillet.js and lib/utf16.js, wrapped so that a script of them evaluates to a
// function of the native functions that gives both classes ({ Quillet, Utf16Quillet }) without
// leaving a binding in the global scope; made by the build.
#pragma once

#include <string_view>

namespace quillet::binding {

extern const std::string_view kClassSource;

}  // namespace quillet::binding
