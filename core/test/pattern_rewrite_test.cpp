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

// Random patterns built from the pieces the rewrite reads: the rewritten pattern and the stand-in
// must be valid exactly when RE2 accepts the original, and on ASCII characters the Unicode
// classes mean what RE2's own classes mean, except for the vertical tab, which only White_Space
// holds.
TEST(RewritePatternTest, KeepsRe2sVerdictAndItsAsciiMeaning) {
  const std::string_view pieces[] = {
      "\\s",     "\\S",    "\\d",       "\\D",  "\\w",   "\\W",         "[",    "]",
      "-",       "^",      "\\\\",      "a",    "x",     "\\Q",         "\\E",  "(",
      ")",       "(?i)",   "[:space:]", "[:",   ":]",    "\\p{L}",      "\\pN", "\\x41",
      "\\x{5A}", "\\101",  "\\0",       "\\-",  "\\]",   "*",           "|",    "{2}",
      "\\",      "\u00E9", "\\b",       "(?i:", "(?-i)", "\\P{^Greek}",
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
    const std::string stand_in = parse_stand_in(pattern);
    ASSERT_EQ(RE2(stand_in, options).ok(), original.ok()) << pattern << " -> " << stand_in;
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

// `count` copies of `unit` between `open` and `close`. Built by appends: g++ 12 warns falsely
// (-Wrestrict) on "literal" + std::string.
std::string repeated(std::string_view unit, int count, std::string_view open = "",
                     std::string_view close = "") {
  std::string text(open);
  for (int i = 0; i < count; ++i) text += unit;
  return text.append(close);
}

RE2::Options trim_options() {
  RE2::Options options;
  options.set_max_mem(kMaxPatternMemory);
  options.set_log_errors(false);
  return options;
}

struct RefusalCase {
  std::string pattern;
  bool refused;
};

// The rewrite refuses `c.pattern` as too big exactly when `c.refused`, and RE2 compiles what it
// keeps within the memory it is given for trim patterns.
void expect_refused_as_too_big(const RefusalCase& c) {
  const std::string name = c.pattern.substr(0, 40);
  const Result<std::string> rewritten = rewrite_pattern(c.pattern);
  ASSERT_EQ(rewritten.has_value(), !c.refused) << name;
  if (c.refused) {
    EXPECT_EQ(rewritten.error().kind, ErrorKind::RegexCompiledTooBig) << name;
  } else {
    EXPECT_TRUE(RE2(*rewritten, trim_options()).ok()) << name;
  }
}

// RE2 would parse every replaced class before finding the program too big; the rewrite refuses
// such patterns itself, and only those that RE2 refuses too once rewritten. Patterns with many
// classes that RE2 merges, folds or drops, or with fewer than it can compile, are kept.
TEST(RewritePatternTest, RefusesOnlyPatternsWhoseClassesCannotCompile) {
  const RefusalCase cases[] = {
      {repeated("\\w", 1000), true},
      {repeated("\\w+", 1000), true},
      {repeated("\\w", 2, "(?:", "){500}"), true},
      {repeated("\\w", 1001, "x|"), true},  // a branch's last item may merge, the others not
      {repeated("[\\W]", 1200), true},
      {repeated("[^\\s]", 31300), true},  // the complement of \s, as \S
      {repeated("\\d", 13700), true},
      {repeated("(?:\\w\\w)*", 500), true},  // RE2 folds no repeated group of two
      {repeated("\\w", 400), false},
      {repeated("\\w", 2000, "(?:", "){0}"), false},
      {repeated("\\w", 2000, "(?:", "){0,0}"), false},
      {repeated("\\w*", 2000), false},
      {repeated("(?:\\w)*", 2000), false},
      {repeated("\\w?", 300) + repeated("\\w*", 2000), false},
      {repeated("\\w|", 2000, "", "\\w"), false},
      {repeated("\\w\\w|", 1000, "(?:", ")"), false},
      {repeated("\\W", 2000, "[", "]"), false},
      {repeated("\\w(?i)*", 2000), false},
      {repeated("\\w+?", 400), false},
  };
  for (const RefusalCase& c : cases) {
    expect_refused_as_too_big(c);
    if (!c.refused) continue;
    const std::string name = c.pattern.substr(0, 40);
    const Result<std::string> unlimited = rewrite_pattern(c.pattern, std::int64_t{1} << 40);
    ASSERT_TRUE(unlimited.has_value()) << name;
    EXPECT_EQ(RE2(*unlimited, trim_options()).error_code(), RE2::ErrorPatternTooLarge) << name;
  }
}

// RE2 parses every class it expands, range by range, before anything decides what the program
// keeps: the classes of a pattern may add at most kMaxParsedRanges ranges, however RE2 would
// merge, fold or drop them. L holds 659 ranges, \w 1,052 (L, M, Nd, Nl, Pc and the joiners), and
// U+0000-U+1F7F whole blocks that hold 227 case-folding entries.
TEST(RewritePatternTest, RefusesPatternsWhoseClassesRe2WouldTakeTooLongToParse) {
  const std::string folded_range = "[\\x00-\\x{1F7F}]*";
  const RefusalCase cases[] = {
      {repeated("\\pL*", 4552), false},
      {repeated("\\pL*", 4553), true},
      {repeated("\\pL", 4553, "(?:", "){0}"), true},
      {repeated("\\PL*", 4553), true},
      {repeated("\\p{^L}*", 4553), true},
      {repeated("\\pL", 4553, "[", "]"), true},  // merged into one class, parsed all the same
      {repeated("\\pL", 4553, "[^", "]"), true},
      {repeated("\\w*", 2852), true},
      {repeated("\\w*", 2851), false},
      {repeated("\\W", 3907, "[", "]"), true},  // 768 ranges each
      {repeated("\\p{Greek}*", 83334), true},
      // Folding adds a range for each folding entry a range holds, and builds a complement twice.
      {repeated(folded_range, 13000), false},
      {repeated(folded_range, 13200, "(?i)"), true},
      {repeated(folded_range, 13200, "(?i:x)"), false},
      {repeated(folded_range, 13200, "(?i)(?-i)"), false},
      {repeated(folded_range, 13200, "(?i)(?:", ")"), true},
      {repeated("[\\x{1F80}-\\x{10FFFF}]*", 20000, "(?i)"), false},
      {repeated("\\pL*", 4552, "(?i)"), false},
      {repeated("\\PL*", 1517, "(?i)"), false},
      {repeated("\\PL*", 1518, "(?i)"), true},
  };
  for (const RefusalCase& c : cases) expect_refused_as_too_big(c);
}

TEST(RewritePatternTest, StandInParsesWhereTheRewrittenFormParses) {
  const std::string_view cases[] = {
      "\\w\\W\\s\\S\\d\\D",
      "[\\w-a]",
      "[a-\\w]",
      "\\w{2}",
      "\\w**",
      "x{\\w}",
      "(\\w",
      "\\Q\\w\\E\\w",
      "\\pL{2}",
      "\\p{Greek}*?",
      "[\\pL-a]",
      "[a-\\pL]",
      "[\\p{^L}]",
      "\\p{Nope}",
      "[\\pQ]",
      "\\p{L",
      "(?i)\\pL",
      "(?i-i:a)",
      "(?i-)a",
      "(?ii)a",
  };
  RE2::Options options;
  options.set_log_errors(false);
  for (const std::string_view pattern : cases) {
    const Result<std::string> rewritten = rewrite_pattern(pattern);
    ASSERT_TRUE(rewritten.has_value()) << pattern;
    EXPECT_EQ(RE2(parse_stand_in(pattern), options).ok(), RE2(*rewritten, options).ok()) << pattern;
  }
  EXPECT_EQ(parse_stand_in("\\w[\\w]\\Q\\w"), "a[\\w]\\Q\\w");
  EXPECT_EQ(parse_stand_in("(?i)\\pL[\\P{Greek}\\p{Nope}](?mi:\\p{Any})"),
            "(?s)a[\\d\\p{Nope}](?ms:a)");
}

}  // namespace
}  // namespace quillet
