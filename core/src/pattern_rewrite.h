// The step between a trim pattern as callers write it and the pattern RE2 compiles.
//
// Callers expect \s, \d and \w (and \S, \D, \W) to follow Unicode, while RE2's are ASCII-only:
// each one is replaced by its Unicode form, outside and inside bracket classes. Everything else
// is copied byte for byte, and the scan follows RE2's own reading of escapes, "\Q...\E" quotes,
// "\p{..}" groups, "[:name:]" classes and class ranges, so a valid RE2 pattern stays valid with
// the same meaning outside these six classes, and an invalid one stays invalid.
//
// The same scan counts the nesting of groups, which RE2 does not limit.
#pragma once

#include <string>
#include <string_view>

#include "error.h"

namespace quillet {

// Deepest nesting of groups a trim pattern may use; "(?flags)" alone opens no group.
inline constexpr int kMaxGroupNesting = 250;

// The pattern for RE2, or RegexSyntax when groups nest deeper than kMaxGroupNesting.
Result<std::string> rewrite_pattern(std::string_view pattern);

}  // namespace quillet
