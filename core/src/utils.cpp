#include "utils.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

// Calls found(offset) for every line feed of `text`, in order. The text goes eight bytes at a
// time: a word without a line feed costs a few operations, and one per line feed after that.
template <typename Found>
void for_each_line_feed(std::string_view text, Found found) {
  std::size_t at = 0;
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
