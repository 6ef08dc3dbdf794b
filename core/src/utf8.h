// UTF-8 stepping over texts that are known to be valid UTF-8 (every text reaching the engine
// comes from a JavaScript string, which Node-API always hands over as valid UTF-8), and the
// character classes the engine needs without a regular expression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillet::utf8 {

// Byte length of the character whose first byte is `lead`.
constexpr std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// True when `byte` continues a multi-byte character rather than starting one.
constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// True when byte offset `offset` of `text` starts a character or is the end of the text.
constexpr bool is_boundary(std::string_view text, std::size_t offset) {
  return offset >= text.size() || !is_continuation(static_cast<unsigned char>(text[offset]));
}

// Decodes the character that starts at `offset`.
constexpr char32_t decode_at(std::string_view text, std::size_t offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const unsigned char lead = byte(0);
  switch (sequence_length(lead)) {
    case 1:
      return lead;
    case 2:
      return (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      return (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
             (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
  }
}

// Offset of the first byte of the character that ends right before `offset` (offset > 0).
constexpr std::size_t previous_boundary(std::string_view text, std::size_t offset) {
  do --offset;
  while (offset > 0 && is_continuation(static_cast<unsigned char>(text[offset])));
  return offset;
}

// UTF-16 code units of a character that takes `byte_length` bytes in UTF-8: only the four-byte
// characters (above U+FFFF) need a surrogate pair.
constexpr std::uint32_t utf16_units(std::size_t byte_length) { return byte_length == 4 ? 2 : 1; }

// UTF-16 code units of a whole text; a lead byte of four-byte characters counts two, every
// other non-continuation byte one.
constexpr std::uint64_t utf16_length(std::string_view text) {
  std::uint64_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_continuation(byte)) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Writes the UTF-8 form of scalar value `c` at `out` (room for four bytes) and returns its byte
// length.
constexpr std::size_t encode(char32_t c, char* out) {
  const auto put = [&](std::size_t i, char32_t bits) { out[i] = static_cast<char>(bits); };
  if (c < 0x80) {
    put(0, c);
    return 1;
  }
  if (c < 0x800) {
    put(0, 0xC0 | (c >> 6));
    put(1, 0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    put(0, 0xE0 | (c >> 12));
    put(1, 0x80 | ((c >> 6) & 0x3F));
    put(2, 0x80 | (c & 0x3F));
    return 3;
  }
  put(0, 0xF0 | (c >> 18));
  put(1, 0x80 | ((c >> 12) & 0x3F));
  put(2, 0x80 | ((c >> 6) & 0x3F));
  put(3, 0x80 | (c & 0x3F));
  return 4;
}

// The Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace quillet::utf8
