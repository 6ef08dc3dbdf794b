// Trim patterns: a regular expression that decides, one character at a time, which characters
// a trim removes.
//
// A character is removable when the pattern finds a match anywhere in the text made of that
// character alone; the pattern never sees two characters together. Patterns use RE2's syntax,
// with \s, \d and \w (and their capitals) following Unicode rather than ASCII, no look-around,
// no backreferences, and at most kMaxGroupNesting levels of groups.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "error.h"

namespace re2 {
class RE2;
}

namespace quillet {

inline constexpr std::string_view kDefaultTrimPattern = "\\s";
inline constexpr std::string_view kLineFeedPattern = "\n";

class TrimPattern {
 public:
  // RegexSyntax for a pattern that does not parse (or nests too deep), RegexCompiledTooBig for
  // one over RE2's 10 MiB memory limit or whose classes would take RE2 more than
  // kMaxParsedRanges ranges to parse, RegexUnknown for any other failure; never a reason.
  static Result<TrimPattern> compile(std::string_view pattern);

  // The default and the line-feed patterns, made once for the process and shared; null for any
  // other pattern.
  static const TrimPattern* shared(std::string_view pattern);

  TrimPattern(TrimPattern&&) noexcept;
  TrimPattern& operator=(TrimPattern&&) noexcept;
  ~TrimPattern();

  // `character` is exactly one UTF-8 character.
  bool removes(std::string_view character) const;

  // The answer for every ASCII character, by its code.
  using AsciiAnswers = std::array<bool, 128>;

 private:
  // The default pattern and the line-feed pattern are answered without a regular expression.
  enum class Kind : std::uint8_t { WhiteSpace, LineFeed, Regex };

  TrimPattern(Kind kind, std::unique_ptr<re2::RE2> regex);

  Kind kind_;
  std::unique_ptr<re2::RE2> regex_;  // set only for Kind::Regex
  // The fixed patterns' tables are made at compile time; a regular expression's by asking it
  // about each ASCII character.
  AsciiAnswers removes_ascii_;
};

// The pattern text of one call, compiled at most once and only when first needed, so that a bad
// pattern fails only when a non-empty text is reached.
class LazyTrimPattern {
 public:
  // The caller keeps `pattern` alive as long as this object.
  explicit LazyTrimPattern(std::string_view pattern);

  // Compiles on the first call; later calls give the same pattern, or the same failure.
  Result<const TrimPattern*> get();

 private:
  std::string_view pattern_;
  const TrimPattern* shared_;  // see TrimPattern::shared; compiled_ stays empty when set
  std::optional<Result<TrimPattern>> compiled_;
};

}  // namespace quillet
