// Whether a text can become a JavaScript string, asked before the host is handed it: a text the
// host refuses would throw inside it, through the module's frames, past the destructors of the
// result's owners.
#pragma once

#include <string_view>

#include "napi_support.h"

namespace quillet::binding {

// `text` is valid UTF-8; the refusal names its sizes (see results.h).
Binding<void> fits_in_string(std::string_view text);

}  // namespace quillet::binding
