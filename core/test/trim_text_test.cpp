/*
 * Trims the same text at its start and at its end with one pattern and checks each result on its
 * own. The caller owns the pattern object, which compiles lazily and is passed to both functions.
 * Results are views into the given text, and a bad pattern comes back as an error in the Result.
 */
#include "trim_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quillet {
namespace {

TEST(TrimTextTest, RemovesTheLongestRemovableRunAtEachEnd) {
  // Characters are matched one at a time, so "ab" removes nothing from "abcba" while "[ab]" takes
  // "ab" off its start; the empty pattern removes the whole text.
  const struct {
    std::string_view text;
    std::string_view pattern;
    std::string_view without_start;
    std::string_view without_end;
  } cases[] = {
      {"  abc  ", kDefaultTrimPattern, "abc  ", "  abc"},
      {"\u00A0\u3000x\u3000", kDefaultTrimPattern, "x\u3000", "\u00A0\u3000x"},
      {" \t\n ", kDefaultTrimPattern, "", ""},
      {"abc", kDefaultTrimPattern, "abc", "abc"},
      {"abcba", "[ab]", "cba", "abc"},
      {"abcba", "ab", "abcba", "abcba"},
      {"abc", "", "", ""},
      {"\n\nabc\n", kLineFeedPattern, "abc\n", "\n\nabc"},
      {"\r\nabc\r\n", kLineFeedPattern, "\r\nabc\r\n", "\r\nabc\r"},
      // Multi-byte characters are met whole, from either end.
      {"\u4E2D\u4E2Dx\u4E2D", "\u4E2D", "x\u4E2D", "\u4E2D\u4E2Dx"},
      {"\U0001F600a\U0001F600", "\\x{1F600}", "a\U0001F600", "\U0001F600a"},
      {"\u00E9t\u00E9", "\\w", "", ""},
      {"\u0663\u0664-7", "\\d", "-7", "\u0663\u0664-"},
  };
  for (const auto& c : cases) {
    LazyTrimPattern pattern(c.pattern);
    const Result<std::string_view> start = trim_start_text(c.text, pattern);
    const Result<std::string_view> end = trim_end_text(c.text, pattern);
    ASSERT_TRUE(start.has_value() && end.has_value()) << c.text << " / " << c.pattern;
    EXPECT_EQ(*start, c.without_start) << c.text << " / " << c.pattern;
    EXPECT_EQ(*end, c.without_end) << c.text << " / " << c.pattern;
  }
}

TEST(TrimTextTest, ResultsViewTheGivenBytes) {
  const std::string_view text = "  ab  ";
  LazyTrimPattern pattern(kDefaultTrimPattern);
  // The data pointers show that nothing is copied: trimming the start moves two bytes in, trimming
  // the end keeps the first byte.
  EXPECT_EQ(trim_start_text(text, pattern)->data(), text.data() + 2);
  EXPECT_EQ(trim_end_text(text, pattern)->data(), text.data());
}

TEST(TrimTextTest, APatternIsCompiledOnlyForANonEmptyText) {
  for (const auto trim : {trim_start_text, trim_end_text}) {
    // An unclosed group cannot compile, yet building the object reports nothing; the error appears
    // with the first non-empty text.
    LazyTrimPattern bad("(");
    const Result<std::string_view> empty = trim("", bad);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    const Result<std::string_view> failed = trim("abc", bad);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, ErrorKind::RegexSyntax);
    EXPECT_FALSE(failed.error().reason.has_value());
  }
}

}  // namespace
}  // namespace quillet
