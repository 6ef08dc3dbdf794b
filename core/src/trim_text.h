// Trimming one text at either end, under a trim pattern. Characters are stepped whole, and the
// results are views into the bytes of the given text.
#pragma once

#include <string_view>

#include "error.h"
#include "pattern.h"

namespace quillet {

// The rest of `text` after its longest prefix of removable characters. An empty text gives the
// empty text without compiling the pattern; otherwise a pattern failure is the result.
Result<std::string_view> trim_start_text(std::string_view text, LazyTrimPattern& pattern);

// `text` without its longest suffix of removable characters, under the same rules.
Result<std::string_view> trim_end_text(std::string_view text, LazyTrimPattern& pattern);

}  // namespace quillet
