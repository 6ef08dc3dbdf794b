// What RE2's parser builds for the classes it expands, as far as the rewrite of trim patterns
// needs to know it to bound the cost of parsing: RE2 keeps these tables to itself.
//
// The figures are those of RE2's tables for Unicode 15 (RE2 2022-06-01, as Debian 12 builds
// it). Other releases differ by a few ranges a class, which moves the bound the rewrite keeps
// by as much and no more.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet::re2_class_sizes {

// The ranges of RE2's Unicode group `name` (as in "\p{name}", "Any" included); none for a name
// RE2 does not know.
std::optional<std::int64_t> unicode_group_ranges(std::string_view name);

// Entries of RE2's case-folding table that lie inside `first`..`last` (inclusive scalar
// values), counted by whole blocks of 256, so at most as many as there are: folding the range,
// RE2 adds one range to the class for each entry it holds.
std::int64_t case_fold_entries(char32_t first, char32_t last);

}  // namespace quillet::re2_class_sizes
