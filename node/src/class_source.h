// The sources of lib/quillet.js and lib/utf16.js, wrapped so that a script of them evaluates to a
// function of the native functions that gives both classes ({ Quillet, Utf16Quillet }) without
// leaving a binding in the global scope; made by the build. The addon runs it because its exports
// are the class and Node-API has no require; why the WebAssembly build imports the same files
// instead is said at the top of lib/quillet.js.
#pragma once

#include <string_view>

namespace quillet::binding {

extern const std::string_view kClassSource;

}  // namespace quillet::binding
