#include "json_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "json_special_bytes.h"
#include "utf8.h"

namespace quillet {

std::unexpected<EngineError> JsonReader::failure(std::string_view what) const {
  std::string reason(what);
  reason += " at byte ";
  reason += std::to_string(at_);
  return fail(ErrorKind::InvalidMap, reason);
}

Result<> JsonReader::expect(char c, std::string_view expected) {
  skip_blanks();
  if (at_ >= text_.size()) return failure(std::string(expected) + " expected, the text ends");
  if (text_[at_] != c) return failure(std::string(expected) + " expected");
  ++at_;
  return {};
}

Result<> JsonReader::finish() {
  skip_blanks();
  if (at_ != text_.size()) return failure("text after the JSON value");
  return {};
}

Result<std::string> JsonReader::read_string() {
  std::string out;
  if (Result<> read = read_string_into(out); !read) return std::unexpected(read.error());
  return out;
}

Result<bool> JsonReader::read_string_or_null(std::string& out) {
  if (next_is('n')) {
    if (Result<> null = skip_literal("null"); !null) return std::unexpected(null.error());
    return false;
  }
  if (Result<> read = read_string_into(out); !read) return std::unexpected(read.error());
  return true;
}

std::size_t JsonReader::plain_run_end(std::size_t from) const {
  std::size_t end = from;
  for (std::uint64_t word; end + 8 <= text_.size(); end += 8) {
    std::memcpy(&word, text_.data() + end, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
      if (const std::uint64_t marks = json_special_bytes(word); marks != 0) {
        return end + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      }
    } else if (json_special_bytes(word) != 0) {
      break;
    }
  }
  while (end < text_.size() && !is_json_special(static_cast<unsigned char>(text_[end]))) ++end;
  return end;
}

Result<std::optional<std::string_view>> JsonReader::read_plain_string() {
  if (Result<> open = expect('"', "a string"); !open) return std::unexpected(open.error());
  const std::size_t start = at_;
  const std::size_t end = plain_run_end(start);
  if (end < text_.size() && text_[end] == '"') {
    at_ = end + 1;
    return text_.substr(start, end - start);
  }
  --at_;
  return std::nullopt;
}

namespace {

// The character each escape of one letter stands for, by the letter; 0 for the others.
constexpr auto kShortEscapes = [] {
  std::array<char, 256> table{};
  table['"'] = '"';
  table['\\'] = '\\';
  table['/'] = '/';
  table['b'] = '\b';
  table['f'] = '\f';
  table['n'] = '\n';
  table['r'] = '\r';
  table['t'] = '\t';
  return table;
}();

}  // namespace

// The closing quote is the first one after an even run of backslashes; quotes are rare in source
// text, so the search is a few memchr calls rather than a walk over every escape.
std::size_t JsonReader::literal_size_bound(std::size_t from) const {
  for (std::size_t at = from;;) {
    const void* found = std::memchr(text_.data() + at, '"', text_.size() - at);
    if (found == nullptr) return text_.size() - from;
    const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
    std::size_t backslashes = 0;
    while (quote - backslashes > from && text_[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote - from;
    at = quote + 1;
  }
}

// Texts are mostly free of escapes: the bytes are copied a word at a time until the first that
// is special, into room sized once (unescaping never lengthens a text: a megabyte of source grown
// by doublings would be copied twice over), and the escapes of one letter, the line feeds and
// tabs of a source text, are written on the spot. A word is stored whole before it is known how
// much of it is plain: the room holds a word more than the literal, and the bytes past the run
// are overwritten by what follows or cut at the end.
Result<> JsonReader::read_string_into(std::string& out) {
  if (Result<> open = expect('"', "a string"); !open) return open;
  const std::size_t kept = out.size();
  Result<> read;
  out.resize_and_overwrite(kept + literal_size_bound(at_) + sizeof(std::uint64_t),
                           [&](char* data, std::size_t) {
                             char* const written = unescape_into(data + kept, read);
                             return static_cast<std::size_t>(written - data);
                           });
  return read;
}

char* JsonReader::unescape_into(char* out, Result<>& read) {
  const char* const end = text_.data() + text_.size();
  const char* in = text_.data() + at_;
  while (true) {
    for (std::uint64_t word; end - in >= 8; in += 8, out += 8) {
      std::memcpy(&word, in, sizeof word);
      std::memcpy(out, &word, sizeof word);
      if constexpr (std::endian::native == std::endian::little) {
        if (const std::uint64_t marks = json_special_bytes(word); marks != 0) {
          const auto plain = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
          in += plain;
          out += plain;
          break;
        }
      } else if (json_special_bytes(word) != 0) {
        break;
      }
    }
    while (in < end && !is_json_special(static_cast<unsigned char>(*in))) *out++ = *in++;
    at_ = static_cast<std::size_t>(in - text_.data());
    if (in == end) {
      read = failure("unterminated string");
      return out;
    }
    if (*in == '"') {
      ++at_;
      return out;
    }
    if (*in != '\\') {
      read = failure("control character in a string");
      return out;
    }
    // Escapes of one letter come in runs, as a line feed and the tabs that indent the next line.
    const char* const run = in;
    while (end - in >= 2 && in[0] == '\\') {
      const char escaped = kShortEscapes[static_cast<unsigned char>(in[1])];
      if (escaped == 0) break;
      *out++ = escaped;
      in += 2;
    }
    if (in != run && (in == end || in[0] != '\\')) continue;
    at_ = static_cast<std::size_t>(in - text_.data());
    Result<char32_t> code = read_unicode_escape();
    if (!code) {
      read = std::unexpected(std::move(code.error()));
      return out;
    }
    out += utf8::encode(*code, out);
    in = text_.data() + at_;
  }
}

Result<std::uint32_t> JsonReader::read_hex4() {
  if (text_.size() - at_ < 4) return failure("bad \\u escape");
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = text_[at_ + i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return failure("bad \\u escape");
    }
    value = value << 4 | digit;
  }
  at_ += 4;
  return value;
}

// The escape at the backslash, one that is not of one letter: \\u and four hex digits, or a pair
// of them for a character past U+FFFF. A lone surrogate, which JSON allows, becomes U+FFFD: the
// engine's texts are valid UTF-8.
Result<char32_t> JsonReader::read_unicode_escape() {
  ++at_;  // the backslash
  if (at_ >= text_.size()) return failure("unterminated string");
  if (text_[at_] != 'u') return failure("bad escape");
  ++at_;
  Result<std::uint32_t> unit = read_hex4();
  if (!unit) return std::unexpected(unit.error());
  char32_t code = *unit;
  if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
    const std::size_t pair_at = at_;
    at_ += 2;
    Result<std::uint32_t> low = read_hex4();
    if (!low) return std::unexpected(low.error());
    if (*low >= 0xDC00 && *low <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
    } else {
      at_ = pair_at;  // the second escape is read on its own
    }
  }
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
  return code;
}

Result<> JsonReader::skip_literal(std::string_view word) {
  skip_blanks();
  if (text_.substr(at_, word.size()) != word) return failure("a value expected");
  at_ += word.size();
  return {};
}

Result<> JsonReader::skip_number() {
  const auto digits = [&] {
    const std::size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ - from;
  };
  if (at_ < text_.size() && text_[at_] == '-') ++at_;
  const std::size_t first = at_;
  const std::size_t integer = digits();
  if (integer == 0 || (integer > 1 && text_[first] == '0')) return failure("bad number");
  if (at_ < text_.size() && text_[at_] == '.') {
    ++at_;
    if (digits() == 0) return failure("bad number");
  }
  if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
    ++at_;
    if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
    if (digits() == 0) return failure("bad number");
  }
  return {};
}

Result<std::int32_t> JsonReader::read_index() {
  skip_blanks();
  const std::size_t start = at_;
  if (at_ >= text_.size() || (text_[at_] != '-' && (text_[at_] < '0' || text_[at_] > '9'))) {
    return failure("a whole number from 0 to 2147483647 expected");
  }
  if (Result<> number = skip_number(); !number) return std::unexpected(number.error());
  const std::string_view text = text_.substr(start, at_ - start);
  if (text.find_first_of("-.eE") != std::string_view::npos || text.size() > 10) {
    at_ = start;
    return failure("a whole number from 0 to 2147483647 expected");
  }
  std::int64_t value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  if (value > INT32_MAX) {
    at_ = start;
    return failure("a whole number from 0 to 2147483647 expected");
  }
  return static_cast<std::int32_t>(value);
}

Result<std::string_view> JsonReader::skip_value() {
  skip_blanks();
  const std::size_t start = at_;
  if (at_ >= text_.size()) return failure("a value expected, the text ends");
  Result<> skipped;
  switch (text_[at_]) {
    case '{':
      skipped = read_object([&](std::string_view) -> Result<> {
        Result<std::string_view> value = skip_value();
        if (!value) return std::unexpected(value.error());
        return {};
      });
      break;
    case '[':
      skipped = read_array([&]() -> Result<> {
        Result<std::string_view> value = skip_value();
        if (!value) return std::unexpected(value.error());
        return {};
      });
      break;
    case '"': {
      std::string ignored;
      skipped = read_string_into(ignored);
      break;
    }
    case 't':
      skipped = skip_literal("true");
      break;
    case 'f':
      skipped = skip_literal("false");
      break;
    case 'n':
      skipped = skip_literal("null");
      break;
    default:
      skipped = skip_number();
      break;
  }
  if (!skipped) return std::unexpected(skipped.error());
  return text_.substr(start, at_ - start);
}

}  // namespace quillet
