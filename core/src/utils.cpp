#include "utils.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Bit 7 of each byte of `word` that is a line feed, and no other bit. Adding 0x7F to the low
// seven bits of a byte sets its bit 7 exactly when those bits are not all zero, and no carry
// crosses into the next byte, so every byte is judged on its own.
std::uint64_t line_feed_marks(std::uint64_t word) {
  constexpr std::uint64_t kLow = kOnes * 0x7F;
  const std::uint64_t diff = word ^ (kOnes * '\n');
  return ~(((diff & kLow) + kLow) | diff) & kHighBits;
}

std::uint64_t load_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Calls found(offset) for every line feed of `text`, in order. The text goes sixteen bytes at a
// time where SSE2 compares them in one instruction, eight at a time elsewhere: a block without a
// line feed costs a few operations, and each line feed one more.
template <typename Found>
void for_each_line_feed(std::string_view text, Found found) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i feeds = _mm_set1_epi8('\n');
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    auto marks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feeds)));
    for (; marks != 0; marks &= marks - 1) found(at + std::countr_zero(marks));
  }
#endif
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t marks = line_feed_marks(load_word(text.data() + at));
    if constexpr (std::endian::native == std::endian::little) {
      for (; marks != 0; marks &= marks - 1) found(at + std::countr_zero(marks) / 8);
    } else {
      for (; marks != 0; marks &= ~(std::uint64_t{1} << 63 >> std::countl_zero(marks))) {
        found(at + std::countl_zero(marks) / 8);
      }
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] == '\n') found(at);
  }
}

}  // namespace

std::vector<std::uint32_t> compute_line_offsets(std::string_view text) {
  std::size_t feeds = 0;
  for_each_line_feed(text, [&](std::size_t) { ++feeds; });
  std::vector<std::uint32_t> offsets;
  offsets.reserve(feeds + 1);
  offsets.push_back(0);
  for_each_line_feed(text, [&](std::size_t at) {
    offsets.push_back(static_cast<std::uint32_t>(at + 1));
  });
  return offsets;
}

Location locate(std::span<const std::uint32_t> line_offsets, std::uint32_t offset) {
  const auto after = std::upper_bound(line_offsets.begin(), line_offsets.end(), offset);
  const auto line = static_cast<std::uint32_t>(after - line_offsets.begin() - 1);
  return {line, offset - line_offsets[line]};
}

}  // namespace quillet
