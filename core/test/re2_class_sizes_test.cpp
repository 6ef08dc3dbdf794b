#include "re2_class_sizes.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <optional>
#include <string>
#include <string_view>

#include "utf8.h"

namespace quillet {
namespace {

// The ranges of `pattern`'s class as the linked RE2 matches it, found over every scalar value.
// The surrogates, which no UTF-8 text holds, end no range.
std::int64_t ranges_matched(const std::string& pattern) {
  const RE2 regex(pattern);
  std::int64_t ranges = 0;
  bool inside = false;
  char bytes[4];
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    const bool matched = RE2::FullMatch(re2::StringPiece(bytes, utf8::encode(c, bytes)), regex);
    if (matched && !inside) ++ranges;
    inside = matched;
  }
  return ranges;
}

// The table is of RE2 2022-06-01, which CI and the prebuilds link; a source build may link
// another release, whose Unicode tables differ by a few ranges a class, so a table that drifted
// from RE2's is found by the margin rather than by equality.
TEST(Re2ClassSizesTest, GroupsHoldTheRangesRe2Matches) {
  for (const std::string name : {"L", "Lu", "Greek", "Nd", "Zs", "Han"}) {
    const std::int64_t matched = ranges_matched("\\p{" + name + "}");
    const std::optional<std::int64_t> listed = re2_class_sizes::unicode_group_ranges(name);
    ASSERT_TRUE(listed.has_value()) << name;
    EXPECT_NEAR(static_cast<double>(*listed), static_cast<double>(matched), 2 + matched / 20.0)
        << name;
  }
  // RE2 writes "Any" as the ranges below and above U+FFFF.
  EXPECT_EQ(re2_class_sizes::unicode_group_ranges("Any"), 2);
  for (const std::string_view unknown : {"", "Nope", "l", "^L", "Greek "}) {
    EXPECT_FALSE(re2_class_sizes::unicode_group_ranges(unknown).has_value()) << unknown;
  }
}

TEST(Re2ClassSizesTest, CaseFoldEntriesCountWholeBlocksOnly) {
  using re2_class_sizes::case_fold_entries;
  EXPECT_EQ(case_fold_entries(0, 0x10FFFF), 367);  // RE2's whole table
  EXPECT_EQ(case_fold_entries(0, 0xFF), 15);
  EXPECT_EQ(case_fold_entries(0x100, 0x1FF), 61);
  EXPECT_EQ(case_fold_entries(0, 0x1FE), 15);
  EXPECT_EQ(case_fold_entries(0x41, 0x5A), 0);  // A-Z: a part of a block
  EXPECT_EQ(case_fold_entries(0x3000, 0x9FFF), 0);
}

}  // namespace
}  // namespace quillet
