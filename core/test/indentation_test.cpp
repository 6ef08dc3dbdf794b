/*
 * Checks how indentation is read from a text, how lines are prefixed and how excluded ranges are
 * looked up, each with a table of inputs and expected answers.
 */
#include "indentation.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(GuessIndentationTest, FollowsTheTextsOwnIndentation) {
  const struct {
    std::string_view text;
    std::string_view indentation;
  } cases[] = {
      {"", "\t"},
      {"a\nb", "\t"},
      {"a\n    b\n  c\n      d", "  "},
      {"a\n\tb\n  c", "\t"},          // as many tabs as spaces
      {"  a\n  b\n\tc", "  "},        // more spaces
      {"a\n \n  \t\n    b", "    "},  // blank lines do not count
      {"a\r\n   \r\n  b\r\n", "  "},  // nor do blank lines of "\r\n" text
      {"/**\n * doc\n */", " "},
  };
  for (const auto& c : cases) EXPECT_EQ(guess_indentation(c.text), c.indentation) << c.text;
}

// Where guess_indentation falls back to a tab, as for "" and "a\nb" above, used_indentation
// returns std::nullopt, so a caller can tell a guess from a finding.
TEST(UsedIndentationTest, IsNothingWhereNoLineIsIndented) {
  for (const std::string_view text : {"", "a\nb", "a\n \n\t\r\n"}) {
    EXPECT_EQ(used_indentation(text), std::nullopt) << text;
  }
  EXPECT_EQ(used_indentation("a\n\tb"), "\t");
  EXPECT_EQ(used_indentation("a\n  b"), "  ");
}

TEST(PrefixLinesTest, PrefixesEveryNonEmptyLine) {
  const struct {
    std::string_view text;
    bool at_line_start;
    std::optional<std::string> prefixed;
    bool at_line_start_after;
  } cases[] = {
      {"a\nb", true, ">a\n>b", false},   {"a\n\n\r\nb\n", true, ">a\n\n\r\n>b\n", true},
      {"a\nb", false, "a\n>b", false},   {"a", false, std::nullopt, false},
      {"\n", false, std::nullopt, true}, {"", true, std::nullopt, true},
  };
  for (const auto& c : cases) {
    // The flag goes in and comes out through the same variable, so each case works on a copy.
    // "a\n\n\r\nb\n" ends in a line feed and leaves it true; "a\nb" leaves it false.
    bool at_line_start = c.at_line_start;
    EXPECT_EQ(prefix_lines(c.text, ">", at_line_start), c.prefixed) << c.text;
    EXPECT_EQ(at_line_start, c.at_line_start_after) << c.text;
  }
}

TEST(ExclusionsTest, MergesRangesAndTellsTheirSides) {
  // Given out of order: {2, 4} and {3, 6} merge into 2 up to 6, and {7, 7} is empty and holds
  // nothing. The end is exclusive, so 6 is outside, but its left side, 5, is inside.
  const Exclusions excluded({{8, 10}, {2, 4}, {3, 6}, {7, 7}});
  const struct {
    std::uint32_t offset;
    bool holds;
    bool holds_left_of;
  } cases[] = {
      {0, false, false}, {2, true, false},  {4, true, true},  {5, true, true},
      {6, false, true},  {7, false, false}, {8, true, false}, {10, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(excluded.holds(c.offset), c.holds) << c.offset;
    EXPECT_EQ(excluded.holds_left_of(c.offset), c.holds_left_of) << c.offset;
  }
}

}  // namespace
}  // namespace quillet
