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

#if !defined(__SSE2__)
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
#endif

constexpr std::size_t kBlockBytes = 64;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// One bit per byte of the 64 at `bytes`: bit i is set when byte i is a line feed. SSE2 compares
// sixteen bytes in one instruction; elsewhere eight bytes are compared as one word, and on a
// little-endian machine one multiplication gathers their eight marks (bit 7 of byte k lands on
// bit 56 + k, and no two partial products meet).
std::uint64_t line_feed_block(const char* bytes) {
  std::uint64_t marks = 0;
#if defined(__SSE2__)
  const __m128i feeds = _mm_set1_epi8('\n');
  for (std::size_t part = 0; part < 4; ++part) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feeds)));
    marks |= std::uint64_t{found} << (16 * part);
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    for (std::size_t word = 0; word < 8; ++word) {
      const std::uint64_t found = line_feed_marks(load_word(bytes + 8 * word));
      marks |= (((found >> 7) * 0x0102040810204080) >> 56) << (8 * word);
    }
  } else {
    for (std::size_t i = 0; i < kBlockBytes; ++i) marks |= std::uint64_t{bytes[i] == '\n'} << i;
  }
#endif
  return marks;
}

}  // namespace

// SSE2 counts sixteen bytes a step in byte-wide counters (a match is -1,
// subtracted), summed up before any can wrap; elsewhere the blocks' marks are counted.
std::size_t count_line_feeds(std::string_view text) {
  std::size_t at = 0;
  std::size_t feeds = 0;
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  constexpr std::size_t kStepsBeforeWrap = 255;
  while (at + 16 <= text.size()) {
    __m128i counts = zero;
    for (std::size_t step = 0; step < kStepsBeforeWrap && at + 16 <= text.size();
         ++step, at += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(block, line_feed));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    feeds += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#else
  for (; at + kBlockBytes <= text.size(); at += kBlockBytes) {
    feeds += static_cast<std::size_t>(std::popcount(line_feed_block(text.data() + at)));
  }
#endif
  for (; at < text.size(); ++at) feeds += text[at] == '\n';
  return feeds;
}

// Two passes over the text: one counts, so that the offsets are allocated once at their size,
// and one writes them, 64 bytes at a time. Source code has a line feed every 20 to 40 bytes,
// so what costs is a branch per line feed that the processor cannot predict; the writing pass
// instead stores four offsets per block whether or not the block holds them, moving on only
// past the ones that are (what is stored past a block's line feeds is overwritten by the next
// one, or lands in the room kept at the end), and loops only for the rare block with more.
std::vector<std::uint32_t> compute_line_offsets(std::string_view text) {
  const std::size_t feeds = count_line_feeds(text);
  std::vector<std::uint32_t> offsets(feeds + 2);
  std::uint32_t* next = offsets.data() + 1;
  const std::size_t whole_blocks = text.size() / kBlockBytes * kBlockBytes;
  for (std::size_t at = 0; at < whole_blocks; at += kBlockBytes) {
    std::uint64_t marks = line_feed_block(text.data() + at);
    // The offset after each line feed. Past the block's last mark the top bit stands in, so
    // that the count of trailing zeros needs no test for zero (without BMI the processor's own
    // instruction leaves that case undefined); the offsets it gives are never kept.
    const auto after = static_cast<std::uint32_t>(at + 1);
    for (std::size_t stored = 0; stored < 4; ++stored, marks &= marks - 1) {
      *next = after + static_cast<std::uint32_t>(std::countr_zero(marks | kTopBit));
      next += marks != 0;
    }
    for (; marks != 0; marks &= marks - 1) {
      *next++ = after + static_cast<std::uint32_t>(std::countr_zero(marks));
    }
  }
  for (std::size_t at = whole_blocks; at < text.size(); ++at) {
    if (text[at] == '\n') *next++ = static_cast<std::uint32_t>(at + 1);
  }
  offsets.resize(feeds + 1);
  return offsets;
}

Location locate(std::span<const std::uint32_t> line_offsets, std::uint32_t offset) {
  const auto after = std::upper_bound(line_offsets.begin(), line_offsets.end(), offset);
  const auto line = static_cast<std::uint32_t>(after - line_offsets.begin() - 1);
  return {line, offset - line_offsets[line]};
}

}  // namespace quillet
