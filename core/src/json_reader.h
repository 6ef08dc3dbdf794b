// A strict reader of JSON text (RFC 8259) for the few shapes a source map holds: it is walked
// value by value by a caller that knows which shape each key should have, so nothing is built
// that the caller does not keep. Failures are values: every read returns a Result whose reason
// says what was found and at which byte offset of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "error.h"

namespace quillet {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Calls read_member(key) for every member of the object that starts here; read_member reads
  // the member's value, and returns Result<>. Keys come unescaped.
  template <typename ReadMember>
  Result<> read_object(ReadMember read_member);
  // Calls read_element() for every element of the array that starts here.
  template <typename ReadElement>
  Result<> read_array(ReadElement read_element);

  Result<std::string> read_string();
  // The string that starts here as it stands in the text, when it holds no escape; otherwise
  // none, and nothing is read.
  Result<std::optional<std::string_view>> read_plain_string();
  // A string, or false for null.
  Result<bool> read_string_or_null(std::string& out);
  // A number without fraction or exponent between 0 and 2^31 - 1.
  Result<std::int32_t> read_index();
  // Skips any value and gives its text, as it stands in the JSON.
  Result<std::string_view> skip_value();
  // Whether the value that starts here is of the kind `first` opens ('"', '[', '{', 'n' ...).
  bool next_is(char first) {
    skip_blanks();
    return at_ < text_.size() && text_[at_] == first;
  }
  // Fails unless nothing but white space is left.
  Result<> finish();

  // A failure at the current offset: "`what` at byte N".
  std::unexpected<EngineError> failure(std::string_view what) const;

 private:
  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  // Consumes `c` after white space, or fails naming `expected`.
  Result<> expect(char c, std::string_view expected);
  Result<> skip_literal(std::string_view word);
  Result<> skip_number();
  Result<> read_string_into(std::string& out);
  // The end of the run of bytes from `from` that stand for themselves in a string.
  std::size_t plain_run_end(std::size_t from) const;
  // At least the bytes the string whose text starts at `from` unescapes to: those to its end.
  std::size_t literal_size_bound(std::size_t from) const;
  // Unescapes the string's text from at_ into `out`, past the closing quote, and gives the end of
  // what it wrote; a failure is left in `read`.
  char* unescape_into(char* out, Result<>& read);
  Result<char32_t> read_unicode_escape();
  Result<std::uint32_t> read_hex4();

  std::string_view text_;
  std::size_t at_ = 0;  // bytes
  int depth_ = 0;       // nesting of the value being read
};

// Nesting past this depth is refused: a hostile text cannot run the native stack out.
inline constexpr int kMaxJsonDepth = 512;

template <typename ReadMember>
Result<> JsonReader::read_object(ReadMember read_member) {
  if (Result<> open = expect('{', "an object"); !open) return open;
  if (++depth_ > kMaxJsonDepth) return failure("nesting too deep");
  skip_blanks();
  if (at_ < text_.size() && text_[at_] == '}') {
    ++at_;
    --depth_;
    return {};
  }
  while (true) {
    skip_blanks();
    if (at_ >= text_.size() || text_[at_] != '"') return failure("a key expected");
    Result<std::string> key = read_string();
    if (!key) return std::unexpected(key.error());
    if (Result<> colon = expect(':', "':'"); !colon) return colon;
    if (Result<> value = read_member(std::string_view(*key)); !value) return value;
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
      continue;
    }
    if (Result<> close = expect('}', "',' or '}'"); !close) return close;
    --depth_;
    return {};
  }
}

template <typename ReadElement>
Result<> JsonReader::read_array(ReadElement read_element) {
  if (Result<> open = expect('[', "an array"); !open) return open;
  if (++depth_ > kMaxJsonDepth) return failure("nesting too deep");
  skip_blanks();
  if (at_ < text_.size() && text_[at_] == ']') {
    ++at_;
    --depth_;
    return {};
  }
  while (true) {
    if (Result<> element = read_element(); !element) return element;
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
      continue;
    }
    if (Result<> close = expect(']', "',' or ']'"); !close) return close;
    --depth_;
    return {};
  }
}

}  // namespace quillet
