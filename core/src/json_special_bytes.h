// The bytes a JSON string cannot hold as they stand (those below 0x20, the double quote and the
// backslash), found eight at a time, for the writer that escapes them and the reader that
// copies the runs between them.
#pragma once

#include <cstdint>

namespace quillet {

// The high bit of each special byte of `word`, read little-endian. (x - ones) & ~x & high marks
// a zero byte, or a byte below the subtracted one; a borrow marks more bytes only after one
// rightly marked, so whether any is marked, and the lowest mark, are exact.
constexpr std::uint64_t json_special_bytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  const auto below = [](std::uint64_t x, std::uint64_t bound) {
    return (x - kOnes * bound) & ~x & kHigh;
  };
  return below(word, 0x20) | below(word ^ (kOnes * '"'), 1) | below(word ^ (kOnes * '\\'), 1);
}

// The same for one byte.
constexpr bool is_json_special(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\';
}

}  // namespace quillet
