#include "utf16.h"

#include <cstdint>
#include <cstring>

#include "utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::utf16 {

namespace {

// Source code is mostly ASCII: both passes take eight units at a time while they are.
constexpr std::size_t kBlockUnits = 8;
constexpr std::uint64_t kNonAsciiBits = 0xFF80FF80FF80FF80;

bool is_ascii_block(const char16_t* units) {
  std::uint64_t words[2];
  std::memcpy(words, units, sizeof words);
  return ((words[0] | words[1]) & kNonAsciiBits) == 0;
}

// Writes the low bytes of the block's eight units, which are all below 0x80.
void narrow_ascii_block(const char16_t* units, char* out) {
#if defined(__SSE2__)
  const __m128i wide = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(wide, wide));
#else
  for (std::size_t i = 0; i < kBlockUnits; ++i) out[i] = static_cast<char>(units[i]);
#endif
}

#if defined(__SSE2__)
// Writes the low bytes of the sixteen units at `units` if all are ASCII, and says whether they
// were: the long ASCII stretches of an original go twice as fast this way.
bool narrow_two_ascii_blocks(const char16_t* units, char* out) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + kBlockUnits));
  const __m128i high_bits =
      _mm_and_si128(_mm_or_si128(first, second), _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high_bits, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
  return true;
}
#endif

// Writes the eight ASCII bytes at `bytes` as eight units.
void widen_ascii_block(const char* bytes, char16_t* out) {
#if defined(__SSE2__)
  const __m128i narrow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(narrow, _mm_setzero_si128()));
#else
  for (std::size_t i = 0; i < kBlockUnits; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
#endif
}

constexpr bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character that starts at `at` (not ASCII, or the last units of the text) and the units it
// takes: a surrogate pair is one character of two units, any other surrogate U+FFFD.
struct Character {
  char32_t value;
  std::size_t units;
};

Character character_at(std::u16string_view text, std::size_t at) {
  const char16_t unit = text[at];
  if (is_high_surrogate(unit) && at + 1 < text.size() && is_low_surrogate(text[at + 1])) {
    return {0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00), 2};
  }
  if (is_high_surrogate(unit) || is_low_surrogate(unit)) return {0xFFFD, 1};
  return {unit, 1};
}

// Walks `text` in order: ascii_block(at) for each block of eight ASCII units starting at `at`,
// other(character, at) for every character outside such blocks, starting at `at`.
template <typename AsciiBlock, typename Other>
void for_each_piece(std::u16string_view text, AsciiBlock ascii_block, Other other) {
  for (std::size_t at = 0; at < text.size();) {
    if (at + kBlockUnits <= text.size() && is_ascii_block(&text[at])) {
      ascii_block(at);
      at += kBlockUnits;
      continue;
    }
    const Character c = character_at(text, at);
    other(c, at);
    at += c.units;
  }
}

constexpr std::size_t encoded_length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

std::size_t utf8_length(std::u16string_view text) {
  std::size_t bytes = 0;
  for_each_piece(
      text, [&](std::size_t) { bytes += kBlockUnits; },
      [&](const Character& c, std::size_t) { bytes += encoded_length(c.value); });
  return bytes;
}

std::u16string from_utf8(std::string_view text) {
  std::u16string result;
  const auto length = static_cast<std::size_t>(utf8::utf16_length(text));
  result.resize_and_overwrite(length, [&](char16_t* out, std::size_t) {
    char16_t* next = out;
    for (std::size_t at = 0; at < text.size();) {
      if (at + kBlockUnits <= text.size() && utf8::is_ascii(text.substr(at, kBlockUnits))) {
        widen_ascii_block(&text[at], next);
        next += kBlockUnits;
        at += kBlockUnits;
        continue;
      }
      const char32_t c = utf8::decode_at(text, at);
      at += utf8::sequence_length(static_cast<unsigned char>(text[at]));
      if (c < 0x10000) {
        *next++ = static_cast<char16_t>(c);
      } else {
        *next++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        *next++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      }
    }
    return length;
  });
  return result;
}

std::string to_utf8(std::u16string_view text, Utf16Positions::Builder* positions) {
  // Sized for ASCII first, so that a text that is ASCII throughout takes one pass. From the first
  // other character on, the rest is measured and the result grown to its exact size.
  std::string result;
  std::size_t at = 0;
  result.resize_and_overwrite(text.size(), [&](char* out, std::size_t) {
#if defined(__SSE2__)
    while (at + 2 * kBlockUnits <= text.size() && narrow_two_ascii_blocks(&text[at], out + at)) {
      at += 2 * kBlockUnits;
    }
#endif
    for (; at + kBlockUnits <= text.size() && is_ascii_block(&text[at]); at += kBlockUnits) {
      narrow_ascii_block(&text[at], out + at);
    }
    for (; at < text.size() && text[at] < 0x80; ++at) out[at] = static_cast<char>(text[at]);
    return at;
  });
  if (at == text.size()) return result;
  const std::u16string_view rest = text.substr(at);
  const std::size_t length = at + utf8_length(rest);
  // The size handed to the callback may exceed the one asked for (libstdc++ 12 passes the grown
  // capacity), so the length kept is the one counted.
  result.resize_and_overwrite(length, [&](char* out, std::size_t) {
    char* next = out + at;
    for_each_piece(
        rest,
        [&](std::size_t from) {
          narrow_ascii_block(&rest[from], next);
          next += kBlockUnits;
        },
        [&](const Character& c, std::size_t from) {
          const std::size_t bytes = utf8::encode(c.value, next);
          // Offsets and indices of a JavaScript string fit 32 bits (see quillet.h).
          if (positions != nullptr && bytes > 1) {
            positions->add(static_cast<std::uint32_t>(at + from),
                           static_cast<std::uint32_t>(next - out),
                           static_cast<std::uint32_t>(c.units), static_cast<std::uint32_t>(bytes));
          }
          next += bytes;
        });
    return length;
  });
  return result;
}

}  // namespace quillet::utf16
