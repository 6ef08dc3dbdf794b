// The Unicode meaning of the Perl classes \s, \w and their complements, written as the bodies of
// RE2 bracket classes (the text between "[" and "]"). RE2's own \s, \d and \w are ASCII-only.
//
// Every body is a run of "\x{lo}-\x{hi}" ranges (a single character too is written as a range)
// and "\p{..}" groups, and ends with one of them. So a "-" written right after a body is a
// literal, as it is after RE2's own \s, rather than the end of a range that starts at the
// body's last character; and a body never starts with "-", "^" or "]".
#pragma once

#include <string_view>

namespace quillet::unicode_classes {

// The White_Space property: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
std::string_view white_space();

// Every scalar value outside White_Space.
std::string_view non_white_space();

// Word characters: letters, marks, decimal numbers, letter numbers, connector punctuation, and
// the joiners U+200C and U+200D.
std::string_view word();

// Every scalar value outside `word()`, as explicit ranges, for the places where a complement
// cannot be written as a negated class (inside another bracket class). RE2 alone knows the
// Unicode tables behind `word()`, so the ranges are found once, on first use, by letting RE2
// scan every scalar value.
std::string_view non_word();

}  // namespace quillet::unicode_classes
