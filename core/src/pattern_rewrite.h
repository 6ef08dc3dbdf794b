// The step between a trim pattern as callers write it and the pattern RE2 compiles.
//
// Callers expect \s, \d and \w (and \S, \D, \W) to follow Unicode, while RE2's are ASCII-only:
// each one is replaced by its Unicode form, outside and inside bracket classes. Everything else
// is copied byte for byte, and the scan follows RE2's own reading of escapes, "\Q...\E" quotes,
// "\p{..}" groups, "[:name:]" classes and class ranges, so a valid RE2 pattern stays valid with
// the same meaning outside these six classes, and an invalid one stays invalid.
//
// The same scan counts the nesting of groups, which RE2 does not limit, estimates from below
// what the replaced classes will cost RE2 to compile, so that a pattern RE2 could not compile
// for them is refused before RE2 parses thousands of them, and counts the ranges RE2 builds for
// every class it expands while parsing, which it does not limit either.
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

// Most ranges RE2 may add to the classes of one trim pattern while parsing it, which RE2 itself
// does not limit. RE2 adds a range in about 0.1 µs natively and holds it in about 50 bytes until
// the sequence around its class is parsed, so a pattern at the limit parses in about 0.3 s
// (0.6 s as WebAssembly) and 150 MB at most. Past it are only patterns with thousands of large
// classes, most of which RE2 then merges or drops: 4,552 "\pL*" fit, and 2,851 "\w".
inline constexpr std::int64_t kMaxParsedRanges = 3'000'000;

// The pattern for RE2; RegexSyntax when groups nest deeper than kMaxGroupNesting, else
// RegexCompiledTooBig when the replaced classes alone would take RE2 past `max_memory` (bytes,
// as given to RE2) to compile, whatever else the pattern holds, or when RE2 would add more than
// kMaxParsedRanges ranges to its classes parsing it. A pattern refused as too big may also fail
// to parse: only RE2 can tell.
Result<std::string> rewrite_pattern(std::string_view pattern,
                                    std::int64_t max_memory = kMaxPatternMemory);

// A pattern RE2 parses exactly when it parses `pattern`'s rewritten form, at far less cost: every
// Perl class and Unicode group outside a bracket class is one literal character, every Perl
// class inside stays RE2's own and every group becomes RE2's own \d, and no flag folds case.
// For a pattern refused as too big, which may still not parse. `pattern` itself when its groups
// nest too deep.
std::string parse_stand_in(std::string_view pattern);

}  // namespace quillet
