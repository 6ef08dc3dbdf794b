#include "pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillet {
namespace {

std::string nested_groups(int depth, std::string_view open = "(") {
  std::string pattern;
  for (int i = 0; i < depth; ++i) pattern += open;
  pattern += 'a';
  pattern.append(static_cast<std::size_t>(depth), ')');
  return pattern;
}

// `count` copies of `unit`.
std::string repeated(std::string_view unit, int count) {
  std::string pattern;
  for (int i = 0; i < count; ++i) pattern += unit;
  return pattern;
}

// More "\w" than RE2 can compile once each is replaced: refused before RE2 sees the classes.
std::string too_many_words() { return repeated("\\w", 1000); }

// More "\pL" than RE2 may parse, though it would compile them into one.
std::string too_many_letters() { return repeated("\\pL*", 5000); }

TEST(TrimPatternTest, DecidesOneCharacterAtATime) {
  const struct {
    std::string_view pattern;
    std::string_view character;
    bool removable;
  } cases[] = {
      // \s is White_Space, also where RE2's own \s is ASCII-only.
      {"\\s", " ", true},
      {"\\s", "\u00A0", true},
      {"\\s", "\u3000", true},
      {"\\s", "\u0085", true},
      {"\\s", "\v", true},
      {"\\s", "\u2028", true},
      {"\\s", "\u200B", false},  // zero width space is no White_Space
      {"\\s", "\uFEFF", false},
      {"\\s", "\u180E", false},
      {"\\s", "x", false},
      {"\\s+", "\u3000", true},  // the same class through RE2
      {"\\s+", "\u200B", false},
      {"\\S", "\u00A0", false},
      {"\\S", "x", true},
      // \d is every decimal number, \w letters, marks, numbers and connectors.
      {"\\d", "\u0663", true},  // Arabic-Indic three
      {"\\d", "7", true},
      {"\\d", "\u00B2", false},  // superscript two is no decimal digit
      {"\\D", "\u0663", false},
      {"\\D", "a", true},
      {"\\w", "\u00E9", true},
      {"\\w", "\u4E2D", true},
      {"\\w", "_", true},
      {"\\w", "\u0301", true},  // combining acute accent
      {"\\w", "\u200D", true},
      {"\\w", "-", false},
      {"\\w", "\u2014", false},
      {"\\W", "\u00E9", false},
      {"\\W", "-", true},
      // Inside bracket classes, plain and negated.
      {"[\\s,]", ",", true},
      {"[\\s,]", "\u00A0", true},
      {"[\\s,]", "a", false},
      {"[^\\s]", "\u00A0", false},
      {"[^\\s]", "a", true},
      {"[\\S]", "\u3000", false},
      {"[\\S]", "\u4E2D", true},
      {"[^\\S]", "\u3000", true},
      {"[^\\W\\d]", "\u00E9", true},
      {"[^\\W\\d]", "_", true},
      {"[^\\W\\d]", "\u0663", false},
      {"[^\\W\\d]", "7", false},
      {"[^\\W\\d]", "-", false},
      {"[\\W]", "\u00E9", false},
      {"[\\W]", "\u2014", true},
      {"[\\d\\p{Greek}]", "\u03B1", true},
      {"[\\d\\p{Greek}]", "\u0663", true},
      // After a class a "-" is a literal, as with RE2's own classes.
      {"[\\s-x]", "-", true},
      {"[\\s-x]", "x", true},
      {"[\\s-x]", "\u3000", true},
      {"[\\s-x]", "m", false},
      {"[\\w-]", "-", true},
      {"[\\x41-\\x5A-\\s]", "-", true},
      {"[\\x41-\\x5A-\\s]", "\u3000", true},
      {"[\\101-\\132-\\s]", "\u3000", true},
      // Escapes and quotes that only look like classes stay what they are.
      {"[\\\\s]", "s", true},
      {"[\\\\s]", "\\", true},
      {"[\\\\s]", " ", false},
      {"\\Q\\s\\E", " ", false},
      {"[[:space:]]", " ", true},
      {"[[:space:]]", "\u00A0", false},  // POSIX classes stay ASCII
      {"[]\\s]", "]", true},
      {"[]\\s]", "\u3000", true},
      // The pattern meets each character alone.
      {"[ab]", "a", true},
      {"[ab]", "c", false},
      {"ab", "a", false},
      {"^a$", "a", true},
      {"", "a", true},
      {"", "\u4E2D", true},
      {"x*", "q", true},
      {"x*", "\U0001F600", true},
      {"A", "a", false},
      {"(?i)A", "a", true},
      {"\n", "\n", true},
      {"\n", "\r", false},
      {"\n", " ", false},
  };
  for (const auto& c : cases) {
    const Result<TrimPattern> pattern = TrimPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.has_value()) << c.pattern;
    EXPECT_EQ(pattern->removes(c.character), c.removable) << c.pattern << " on " << c.character;
  }
}

TEST(TrimPatternTest, FailuresCarryTheirKindAndNoReason) {
  const struct {
    std::string pattern;
    ErrorKind kind;
  } cases[] = {
      {"(", ErrorKind::RegexSyntax},
      {"a)", ErrorKind::RegexSyntax},
      {"x**", ErrorKind::RegexSyntax},
      {"\\p{NoSuchClass}", ErrorKind::RegexSyntax},
      {"(?=a)", ErrorKind::RegexSyntax},
      {"(?<=a)b", ErrorKind::RegexSyntax},
      {"(a)\\1", ErrorKind::RegexSyntax},
      // A class escape cannot end a range; written as ranges it could, so it must stay refused.
      {"[a-\\s]", ErrorKind::RegexSyntax},
      {"[\\x00-\\s]", ErrorKind::RegexSyntax},
      {"[\\x00-\\w]", ErrorKind::RegexSyntax},
      {"\\pL{1000}", ErrorKind::RegexCompiledTooBig},
      {nested_groups(251), ErrorKind::RegexSyntax},
      {nested_groups(251, "(?:"), ErrorKind::RegexSyntax},
      {too_many_words(), ErrorKind::RegexCompiledTooBig},
      // Too big, yet malformed: reported as RE2 reports it, and after the nesting.
      {too_many_words() + ")", ErrorKind::RegexSyntax},
      {too_many_words() + "[a", ErrorKind::RegexSyntax},
      {too_many_words() + "\\w{1001}", ErrorKind::RegexSyntax},
      {too_many_words() + nested_groups(251), ErrorKind::RegexSyntax},
      {too_many_letters(), ErrorKind::RegexCompiledTooBig},
      {"(?i)" + too_many_letters() + "(?i", ErrorKind::RegexSyntax},
      {too_many_letters() + "\\p{Nope}", ErrorKind::RegexSyntax},
      {too_many_letters() + "[\\pL-a]", ErrorKind::RegexCompiledTooBig},
      {too_many_letters() + "[a-\\pL]", ErrorKind::RegexSyntax},
  };
  for (const auto& c : cases) {
    const Result<TrimPattern> pattern = TrimPattern::compile(c.pattern);
    ASSERT_FALSE(pattern.has_value()) << c.pattern;
    EXPECT_EQ(pattern.error().kind, c.kind) << c.pattern;
    EXPECT_FALSE(pattern.error().reason.has_value()) << c.pattern;
  }
}

TEST(TrimPatternTest, NestingUpToTheLimitCompiles) {
  const std::string deepest = nested_groups(250);
  const std::string cases[] = {
      deepest,
      nested_groups(250, "(?:"),
      nested_groups(249) + nested_groups(249),  // depth is the deepest point, not the count
      "(?i)" + deepest,                         // flags alone open no group
      std::string(300, '(').insert(0, "[").append("]"),
      [] {
        std::string escaped;
        for (int i = 0; i < 300; ++i) escaped += "\\(";
        return escaped;
      }(),
  };
  for (const auto& pattern : cases) {
    const Result<TrimPattern> compiled = TrimPattern::compile(pattern);
    EXPECT_TRUE(compiled.has_value()) << pattern.substr(0, 40);
  }
  EXPECT_TRUE(TrimPattern::compile(deepest)->removes("a"));
}

TEST(LazyTrimPatternTest, CompilesOnceAndKeepsTheOutcome) {
  LazyTrimPattern good("[ab]");
  const Result<const TrimPattern*> first = good.get();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*good.get(), *first);
  EXPECT_TRUE((*first)->removes("b"));

  LazyTrimPattern bad("(");
  for (int call = 0; call < 2; ++call) {
    const Result<const TrimPattern*> failed = bad.get();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, ErrorKind::RegexSyntax);
  }
}

TEST(LazyTrimPatternTest, FixedPatternsAreSharedAndAnswerAsCompiledOnes) {
  for (const std::string_view text : {kDefaultTrimPattern, kLineFeedPattern}) {
    LazyTrimPattern one(text);
    LazyTrimPattern other(text);
    const Result<const TrimPattern*> shared = one.get();
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(*other.get(), *shared);
    const Result<TrimPattern> compiled = TrimPattern::compile(text);
    for (const std::string_view character : {" ", "\n", "\t", "x", "\u00A0", "\u2028", "\u4E2D"}) {
      EXPECT_EQ((*shared)->removes(character), compiled->removes(character)) << text << character;
    }
  }
  // Only the exact texts: the same class written otherwise is compiled per call.
  EXPECT_EQ(TrimPattern::shared("\\s+"), nullptr);
  EXPECT_EQ(TrimPattern::shared("[\\n]"), nullptr);
}

}  // namespace
}  // namespace quillet
