// Long results made into strings in the form the host keeps them in.
//
// V8 decodes UTF-8 a character at a time (about 5 ms a megabyte), where the module's own
// conversion goes eight ASCII bytes at a time, and it measures the UTF-8 it is given against its
// longest string in bytes, not in the UTF-16 code units the string will have: a text of 180
// million CJK characters, a third of what a string holds, would be refused. So a long text
// beyond ASCII goes over as Latin-1 (narrowed in place) when every character is below U+0100,
// else as UTF-16, and the host copies either form with a plain copy.
//
// The host keeps its own copy rather than adopting the module's buffer as an external string: a
// copy leaves every byte of the result on the host's own heap, where its collector counts it and
// frees dropped results as promptly as any string of its own.
#pragma once

#include <node_api.h>

#include <optional>
#include <string>

#include "napi_support.h"

namespace quillet::binding {

// The string made from valid UTF-8 `text`, which may be left narrowed or emptied; a refusal of
// the host names the text's sizes (see too_long in results.h). Nullopt where the text is short or
// ASCII, for which the host's own copy is as fast; `text` is then as it was.
std::optional<Binding<napi_value>> create_long_string(napi_env env, std::string& text);

}  // namespace quillet::binding
