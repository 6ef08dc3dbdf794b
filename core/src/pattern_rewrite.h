// The step between a trim pattern as callers write it and the pattern RE2 compiles.
//
// Callers expect \s, \d and \w (and \S, \D, \W) to follow Unicode, while RE2's are ASCII-only:
// each one is replaced by its Unicode form, outside and inside bracket classes. Everything else
// is copied byte for byte, and the scan follows RE2's own reading of escapes, "\Q...\E" quotes,
// "\p{..}" groups, "[:name:]" classes and class ranges, so a valid RE2 pattern stays valid with
// the same meaning outside these six classes, and an invalid one stays invalid.
//
// The same scan counts the nesting of groups, which RE2 does not limit, and estimates from below
// what the replaced classes will cost RE2 to compile, so that a pattern RE2 could not compile
// for them is refused before RE2 parses thousands of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "error.h"

namespace quillet {

// The memory RE2 may use for one trim pattern, in bytes.
inline constexpr std::int64_t kMaxPatternMemory = std::int64_t{10} << 20;

// Deepest nesting of groups a trim pattern may use; "(?flags)" alone opens no group.
inline constexpr int kMaxGroupNesting = 250;

// The pattern for RE2; RegexSyntax when groups nest deeper than kMaxGroupNesting, else
// RegexCompiledTooBig when the replaced classes alone would take RE2 past `max_memory` (bytes,
// as given to RE2) to compile, whatever else the pattern holds. A pattern refused as too big
// may also fail to parse: only RE2 can tell.
Result<std::string> rewrite_pattern(std::string_view pattern,
                                    std::int64_t max_memory = kMaxPatternMemory);

// A pattern RE2 parses exactly when it parses `pattern`'s rewritten form, at far less cost: every
// Perl class outside a bracket class is one literal character, every one inside stays RE2's own.
// For a pattern refused as too big, which may still not parse. `pattern` itself when its groups
// nest too deep.
std::string parse_stand_in(std::string_view pattern);

}  // namespace quillet
