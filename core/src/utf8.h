// UTF-8 stepping over texts that are known to be valid UTF-8 (every text reaching the engine
// comes from a JavaScript string, which Node-API always hands over as valid UTF-8), and the
// character classes the engine needs without a regular expression.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace detail {

constexpr std::uint64_t kHighBits = 0x8080808080808080;

// UTF-16 code units of the `count` bytes whose bits are set in `mask`, out of the word `word`
// (bytes outside the mask must be zero there). The shifts line bits 6, 5 and 4 of each byte up
// under its bit 7; what crosses into a neighbouring byte lands below bit 7 and is masked off, so
// the byte order does not matter. Continuation bytes are 10xxxxxx, leads of four-byte characters
// 11110xxx.
inline std::uint64_t word_units(std::uint64_t word, std::uint64_t count) {
  if ((word & kHighBits) == 0) return count;
  // Where only bit 7 of a byte can be set, the product sums the bytes into the top byte.
  const auto bytes_marked = [](std::uint64_t marks) {
    return ((marks >> 7) * 0x0101010101010101) >> 56;
  };
  const std::uint64_t continuations = word & ~(word << 1) & kHighBits;
  const std::uint64_t four_byte_leads = word & (word << 1) & (word << 2) & (word << 3) & kHighBits;
  return count - bytes_marked(continuations) + bytes_marked(four_byte_leads);
}

inline std::uint64_t load_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace detail

// UTF-16 code units of a whole text; a lead byte of four-byte characters counts two, every
// other non-continuation byte one. The map walk counts every byte of the original this way, so
// at run time the text goes eight bytes at a time: source code is mostly ASCII, and eight ASCII
// bytes are eight units.
constexpr std::uint64_t utf16_length(std::string_view text) {
  std::uint64_t units = 0;
  std::size_t at = 0;
  if !consteval {
    if (text.size() >= 8) {
      for (; at + 8 <= text.size(); at += 8)
        units += detail::word_units(detail::load_word(&text[at]), 8);
      // The last eight bytes again, keeping only the ones not counted yet.
      if (const std::size_t rest = text.size() - at; rest != 0) {
        const std::size_t counted_bits = 8 * (8 - rest);
        const std::uint64_t keep = std::endian::native == std::endian::little
                                       ? ~std::uint64_t{0} << counted_bits
                                       : ~std::uint64_t{0} >> counted_bits;
        units += detail::word_units(detail::load_word(&text[text.size() - 8]) & keep, rest);
      }
      return units;
    }
  }
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (!is_continuation(byte)) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// True when every byte is below 0x80, tested eight bytes at a time.
inline bool is_ascii(std::string_view text) {
  std::uint64_t high_bits = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) high_bits |= detail::load_word(&text[at]);
  for (; at < text.size(); ++at) high_bits |= static_cast<unsigned char>(text[at]);
  return (high_bits & 0x8080808080808080ULL) == 0;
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
