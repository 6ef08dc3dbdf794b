#include "pattern_rewrite.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <random>
#include <string>
#include <string_view>

namespace quillet {
namespace {

TEST(RewritePatternTest, CopiesEverythingButThePerlClasses) {
  const std::string_view unchanged[] = {
      "",
      "abc|d+(?:e)?",
      "\\\\s\\\\d\\\\w",        // escaped backslashes, each followed by a letter
      "\\Q\\s\\d\\w\\E",        // quoted
      "\\Q\\s",                 // quoted to the end
      "\\p{Greek}\\pL\\P{Nd}",  // Unicode groups
      "[[:space:][:^word:]]",   // POSIX classes
      "[a-\\s]",                // a class escape ending a range: RE2 refuses it as it stands
      "[\\x41-\\s]",
      "[\\x{41}-\\s]",
      "[\\101-\\s]",
      "[--\\s]",
      "\\x{73}\\163\\n\\t",
  };
  for (const std::string_view pattern : unchanged) {
    const Result<std::string> rewritten = rewrite_pattern(pattern);
    ASSERT_TRUE(rewritten.has_value()) << pattern;
    EXPECT_EQ(*rewritten, pattern);
  }
}

TEST(RewritePatternTest, ReplacesThePerlClassesOnlyWhereRe2SeesThem) {
  const struct {
    std::string_view pattern;
    std::string_view rewritten;
  } cases[] = {
      {"\\d\\D", "\\p{Nd}\\P{Nd}"},
      {"[\\d\\D]", "[\\p{Nd}\\P{Nd}]"},
      {"\\\\\\d", "\\\\\\p{Nd}"},        // an escaped backslash, then \d
      {"\\Qa\\E\\d", "\\Qa\\E\\p{Nd}"},  // after a quote ends
      {"[\\p{Greek}\\d]", "[\\p{Greek}\\p{Nd}]"},
      {"[[:alpha:]\\d]", "[[:alpha:]\\p{Nd}]"},
      {"[[:alpha:]-\\d]", "[[:alpha:]-\\p{Nd}]"},  // no range starts at a class
      {"[\\pN-\\d]", "[\\pN-\\p{Nd}]"},
      {"[\\p{Greek}-\\d]", "[\\p{Greek}-\\p{Nd}]"},
      {"[a-b-\\d]", "[a-b-\\p{Nd}]"},                  // the second "-" is a literal
      {"[\\x41-\\x5A-\\d]", "[\\x41-\\x5A-\\p{Nd}]"},  // escapes end where RE2 ends them
      {"[\\x{41}-\\x{5A}-\\d]", "[\\x{41}-\\x{5A}-\\p{Nd}]"},
      {"[\\101-\\132-\\d]", "[\\101-\\132-\\p{Nd}]"},
      {"[\\0-\\07-\\d]", "[\\0-\\07-\\p{Nd}]"},
      {"[\\--\\--\\d]", "[\\--\\--\\p{Nd}]"},
      {"[]\\d]", "[]\\p{Nd}]"},
      {"[^]\\d]", "[^]\\p{Nd}]"},
      {"[[:nope\\d]", "[[:nope\\p{Nd}]"},  // no ":]" follows: "[" is a literal
      {"(?i)\\d", "(?i)\\p{Nd}"},
  };
  for (const auto& c : cases) {
    const Result<std::string> rewritten = rewrite_pattern(c.pattern);
    ASSERT_TRUE(rewritten.has_value()) << c.pattern;
    EXPECT_EQ(*rewritten, c.rewritten) << c.pattern;
  }
}

// Random patterns built from the pieces the rewrite reads: the rewritten pattern must be valid
// exactly when RE2 accepts the original, and on ASCII characters the Unicode classes mean what
// RE2's own classes mean, except for the vertical tab, which only White_Space holds.
TEST(RewritePatternTest, KeepsRe2sVerdictAndItsAsciiMeaning) {
  const std::string_view pieces[] = {
      "\\s",       "\\S",  "\\d", "\\D",    "\\w",  "\\W",   "[",       "]",     "-",
      "^",         "\\\\", "a",   "x",      "\\Q",  "\\E",   "(",       ")",     "(?i)",
      "[:space:]", "[:",   ":]",  "\\p{L}", "\\pN", "\\x41", "\\x{5A}", "\\101", "\\0",
      "\\-",       "\\]",  "*",   "|",      "{2}",  "\\",    "\u00E9",  "\\b",
  };
  RE2::Options options;
  options.set_log_errors(false);
  std::mt19937 random(20240601);
  for (int round = 0; round < 3000; ++round) {
    std::string pattern;
    for (int piece = 1 + random() % 7; piece > 0; --piece) {
      pattern += pieces[random() % std::size(pieces)];
    }
    const Result<std::string> rewritten = rewrite_pattern(pattern);
    ASSERT_TRUE(rewritten.has_value()) << pattern;
    const RE2 original(pattern, options);
    const RE2 unicode(*rewritten, options);
    ASSERT_EQ(unicode.ok(), original.ok()) << pattern << " -> " << *rewritten;
    if (!original.ok()) continue;
    // Every ASCII character; the count is an int because char may be unsigned.
    for (int code = 0; code < 0x80; ++code) {
      const char c = static_cast<char>(code);
      if (c == '\v') continue;
      const re2::StringPiece character(&c, 1);
      ASSERT_EQ(RE2::PartialMatch(character, unicode), RE2::PartialMatch(character, original))
          << pattern << " -> " << *rewritten << " on " << code;
    }
  }
}

TEST(RewritePatternTest, RefusesGroupsNestedPastTheLimit) {
  const std::string too_deep = std::string(kMaxGroupNesting + 1, '(') + ")";
  const Result<std::string> rewritten = rewrite_pattern(too_deep);
  ASSERT_FALSE(rewritten.has_value());
  EXPECT_EQ(rewritten.error().kind, ErrorKind::RegexSyntax);

  // Parentheses inside classes and escapes, and "(?flags)", open no group.
  std::string shallow;
  for (int i = 0; i < kMaxGroupNesting; ++i) shallow += "([(]\\((?i)";
  EXPECT_TRUE(rewrite_pattern(shallow).has_value());
}

}  // namespace
}  // namespace quillet
