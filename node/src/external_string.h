// Long results handed to the host as external strings, which it adopts instead of copying.
//
// Copying a long result costs the host a pass over it, and for text beyond ASCII much more: V8
// decodes UTF-8 a character at a time (about 5 ms a megabyte), where the module's own
// conversion goes eight ASCII bytes at a time. So a long result goes over in the form the host
// keeps it in: ASCII as it is, other text below U+0100 narrowed in place to Latin-1, the rest
// as UTF-16, and the host's string then owns that buffer and frees it through a finalizer.
//
// The functions for it are experimental in Node.js (from 20.4 and 18.18 on) and other hosts may
// lack them, so they are looked up in the process when first needed rather than imported:
// where they are missing the caller copies the text as before. A worker's isolate frees its
// strings only after the host has unloaded the worker's addons, so the module, once it makes an
// external string, stays loaded for the life of the process.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <optional>
#include <string>

namespace quillet::binding {

struct AdoptedString {
  napi_status status;
  napi_value value;     // when status is napi_ok
  std::size_t units;    // the text's length in UTF-16 code units
};

// The string made from valid UTF-8 `text`, which the host then owns (`text` is left empty; on a
// failure the module frees it). Nullopt where the text is short, or so long that a JavaScript
// string might not hold it, or the host makes no external strings; `text` is then as it was.
std::optional<AdoptedString> adopt_as_string(napi_env env, std::string& text);

}  // namespace quillet::binding
