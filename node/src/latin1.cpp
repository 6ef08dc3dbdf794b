#include "latin1.h"

#include <cstdint>
#include <cstring>

#include "utf8.h"

namespace quillet::latin1 {

namespace {

using utf8::detail::kHighBits;
using utf8::detail::load_word;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;

// Bit 7 of each byte of `word` that is 0xC4 or above. A byte with bit 7 set is that when its low
// seven bits are 0x44 or more, when adding 0x3C to them sets bit 7; the sum stays below 0x100,
// so no carry crosses into the next byte.
std::uint64_t wide_leads(std::uint64_t word) {
  return word & ((word & kLowBits) + 0x3C3C3C3C3C3C3C3C) & kHighBits;
}

}  // namespace

bool fits(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    if (wide_leads(load_word(&text[at])) != 0) return false;
  }
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0xC4) return false;
  }
  return true;
}

// Each character is written at or before where it was read, so one pass forward does.
void narrow_in_place(std::string& text) {
  char* const data = text.data();
  std::size_t out = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (at + 8 <= text.size()) {
      const std::uint64_t word = load_word(data + at);
      if ((word & kHighBits) == 0) {
        std::memcpy(data + out, &word, sizeof word);
        at += 8;
        out += 8;
        continue;
      }
    }
    const auto lead = static_cast<unsigned char>(data[at]);
    if (lead < 0x80) {
      data[out++] = static_cast<char>(lead);
      ++at;
    } else {
      data[out++] = static_cast<char>(((lead & 0x1F) << 6) | (data[at + 1] & 0x3F));
      at += 2;
    }
  }
  text.resize(out);
}

}  // namespace quillet::latin1
