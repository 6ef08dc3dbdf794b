#include "unicode_classes.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "utf8.h"

namespace quillet::unicode_classes {
namespace {

// Inclusive range of scalar values.
struct CodeRange {
  char32_t first;
  char32_t last;
};

constexpr char32_t kLastScalar = 0x10FFFF;

constexpr std::array<CodeRange, 10> kWhiteSpace{{
    {0x09, 0x0D},
    {0x20, 0x20},
    {0x85, 0x85},
    {0xA0, 0xA0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

// The ranges of scalar values that no range of `ranges` (rising, disjoint) holds. A complement
// range may span the surrogates; no UTF-8 text holds them, so they never decide a match.
std::vector<CodeRange> complement(std::span<const CodeRange> ranges) {
  std::vector<CodeRange> gaps;
  gaps.reserve(ranges.size() + 1);
  char32_t next = 0;
  for (const CodeRange range : ranges) {
    if (range.first > next) gaps.push_back({next, range.first - 1});
    next = range.last + 1;
  }
  if (next <= kLastScalar) gaps.push_back({next, kLastScalar});
  return gaps;
}

std::string class_body(std::span<const CodeRange> ranges) {
  std::string body;
  body.reserve(ranges.size() * 20);
  char item[32];
  for (const CodeRange range : ranges) {
    const int length =
        std::snprintf(item, sizeof item, "\\x{%X}-\\x{%X}", static_cast<unsigned>(range.first),
                      static_cast<unsigned>(range.last));
    body.append(item, static_cast<std::size_t>(length));
  }
  return body;
}

// The ranges of scalar values in the class `[body]`, found by RE2 in a text that holds every
// scalar value in rising order: the text alternates runs inside and outside the class, and the
// length of each run, in characters, is a length in scalar values.
std::vector<CodeRange> ranges_of(std::string_view body) {
  RE2::Options options;
  options.set_log_errors(false);
  // Built by appends: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string.
  const auto run_of = [&](std::string_view open) {
    std::string pattern(open);
    pattern.append(body).append("]+");
    return pattern;
  };
  const RE2 inside(run_of("["), options);
  const RE2 outside(run_of("[^"), options);
  const auto characters = [](const char* from, const char* to) {
    return static_cast<char32_t>(std::count_if(from, to, [](char byte) {
      return !utf8::is_continuation(static_cast<unsigned char>(byte));
    }));
  };

  std::vector<CodeRange> ranges;
  std::string text;
  // The surrogates have no UTF-8 form: the scalar values come in two spans.
  for (const CodeRange span : {CodeRange{0, 0xD7FF}, CodeRange{0xE000, kLastScalar}}) {
    text.resize(4 * std::size_t{span.last - span.first + 1});
    char* out = text.data();
    for (char32_t c = span.first; c <= span.last; ++c) out += utf8::encode(c, out);
    text.resize(static_cast<std::size_t>(out - text.data()));

    re2::StringPiece rest(text);
    char32_t next = span.first;
    while (!rest.empty()) {
      const char* const from = rest.data();
      const bool in_class = RE2::Consume(&rest, inside);
      // Every character is inside or outside, so one of the two always consumes.
      if (!in_class && !RE2::Consume(&rest, outside)) break;
      const char32_t count = characters(from, rest.data());
      if (in_class) ranges.push_back({next, next + count - 1});
      next += count;
    }
  }
  return ranges;
}

}  // namespace

std::string_view white_space() {
  static const std::string body = class_body(kWhiteSpace);
  return body;
}

std::string_view non_white_space() {
  static const std::string body = class_body(complement(kWhiteSpace));
  return body;
}

std::string_view word() { return "\\x{200C}-\\x{200D}\\p{L}\\p{M}\\p{Nd}\\p{Nl}\\p{Pc}"; }

std::string_view non_word() {
  static const std::string body = class_body(complement(ranges_of(word())));
  return body;
}

}  // namespace quillet::unicode_classes
