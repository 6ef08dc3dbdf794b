#include "pattern.h"

#include <re2/re2.h>

#include <utility>

#include "pattern_rewrite.h"
#include "utf8.h"

namespace quillet {
namespace {

RE2::Options trim_options() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_case_sensitive(true);
  options.set_max_mem(kMaxPatternMemory);
  options.set_log_errors(false);
  return options;
}

ErrorKind error_kind(RE2::ErrorCode code) {
  switch (code) {
    case RE2::ErrorPatternTooLarge:
      return ErrorKind::RegexCompiledTooBig;
    case RE2::ErrorBadEscape:
    case RE2::ErrorBadCharClass:
    case RE2::ErrorBadCharRange:
    case RE2::ErrorMissingBracket:
    case RE2::ErrorMissingParen:
    case RE2::ErrorUnexpectedParen:
    case RE2::ErrorTrailingBackslash:
    case RE2::ErrorRepeatArgument:
    case RE2::ErrorRepeatSize:
    case RE2::ErrorRepeatOp:
    case RE2::ErrorBadPerlOp:
    case RE2::ErrorBadUTF8:
    case RE2::ErrorBadNamedCapture:
      return ErrorKind::RegexSyntax;
    default:
      return ErrorKind::RegexUnknown;
  }
}

// A pattern refused before RE2 saw it, for what its replaced classes would cost, is still
// refused as RegexSyntax when it does not parse. RE2 parses its stand-in with no memory for a
// program, so that only a cheap parse is paid for.
ErrorKind too_big_unless_malformed(std::string_view pattern) {
  RE2::Options options = trim_options();
  // Two thirds of this, all RE2 gives a program, is less than an empty program takes.
  options.set_max_mem(3);
  const RE2 regex(parse_stand_in(pattern), options);
  const ErrorKind kind = error_kind(regex.error_code());
  return kind == ErrorKind::RegexSyntax ? kind : ErrorKind::RegexCompiledTooBig;
}

template <typename Removes>
constexpr TrimPattern::AsciiAnswers ascii_answers(Removes removes) {
  TrimPattern::AsciiAnswers answers{};
  for (std::size_t c = 0; c < answers.size(); ++c) answers[c] = removes(static_cast<char>(c));
  return answers;
}

// The fixed patterns' answers, made at compile time (the regular expressions' at theirs).
constexpr TrimPattern::AsciiAnswers kWhiteSpaceAscii =
    ascii_answers([](char c) { return utf8::is_white_space(static_cast<char32_t>(c)); });
constexpr TrimPattern::AsciiAnswers kLineFeedAscii =
    ascii_answers([](char c) { return c == '\n'; });

}  // namespace

TrimPattern::TrimPattern(Kind kind, std::unique_ptr<re2::RE2> regex)
    : kind_(kind), regex_(std::move(regex)) {
  switch (kind_) {
    case Kind::WhiteSpace:
      removes_ascii_ = kWhiteSpaceAscii;
      break;
    case Kind::LineFeed:
      removes_ascii_ = kLineFeedAscii;
      break;
    case Kind::Regex:
      removes_ascii_ = ascii_answers(
          [&](char c) { return RE2::PartialMatch(re2::StringPiece(&c, 1), *regex_); });
      break;
  }
}

TrimPattern::TrimPattern(TrimPattern&&) noexcept = default;
TrimPattern& TrimPattern::operator=(TrimPattern&&) noexcept = default;
TrimPattern::~TrimPattern() = default;

Result<TrimPattern> TrimPattern::compile(std::string_view pattern) {
  if (const TrimPattern* fixed = shared(pattern)) return TrimPattern(fixed->kind_, nullptr);

  Result<std::string> rewritten = rewrite_pattern(pattern);
  if (!rewritten) {
    if (rewritten.error().kind == ErrorKind::RegexCompiledTooBig) {
      return fail(too_big_unless_malformed(pattern));
    }
    return std::unexpected(std::move(rewritten.error()));
  }
  auto regex = std::make_unique<re2::RE2>(*rewritten, trim_options());
  if (!regex->ok()) return fail(error_kind(regex->error_code()));
  return TrimPattern(Kind::Regex, std::move(regex));
}

// Trims are called on small objects by the thousand with these patterns, and building one, with
// its table, cost as much as trimming such an object.
const TrimPattern* TrimPattern::shared(std::string_view pattern) {
  static const TrimPattern white_space(Kind::WhiteSpace, nullptr);
  static const TrimPattern line_feed(Kind::LineFeed, nullptr);
  if (pattern == kDefaultTrimPattern) return &white_space;
  if (pattern == kLineFeedPattern) return &line_feed;
  return nullptr;
}

bool TrimPattern::removes(std::string_view character) const {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (lead < removes_ascii_.size()) return removes_ascii_[lead];
  switch (kind_) {
    case Kind::WhiteSpace:
      return utf8::is_white_space(utf8::decode_at(character, 0));
    case Kind::LineFeed:
      return false;
    case Kind::Regex:
      return RE2::PartialMatch(re2::StringPiece(character.data(), character.size()), *regex_);
  }
  std::unreachable();
}

LazyTrimPattern::LazyTrimPattern(std::string_view pattern)
    : pattern_(pattern), shared_(TrimPattern::shared(pattern)) {}

Result<const TrimPattern*> LazyTrimPattern::get() {
  if (shared_ != nullptr) return shared_;
  if (!compiled_) compiled_.emplace(TrimPattern::compile(pattern_));
  if (!*compiled_) return std::unexpected(compiled_->error());
  return &**compiled_;
}

}  // namespace quillet
