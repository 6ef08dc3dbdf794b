#include "latin1.h"

#include <gtest/gtest.h>

#include <string>

#include "utf8.h"

namespace quillet::latin1 {
namespace {

std::string utf8_of(char32_t c) {
  char bytes[4];
  return std::string(bytes, utf8::encode(c, bytes));
}

// Every character below U+0100 at every offset of an ASCII text longer than two words, so that
// it starts, ends and straddles the words the passes take at once.
TEST(Latin1Test, EveryCharacterBelowU0100AtEveryOffset) {
  const std::string ascii = "abcdefghijklmnopqrstu";
  for (char32_t c = 0; c < 0x100; ++c) {
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
      std::string text = ascii.substr(0, at) + utf8_of(c) + ascii.substr(at);
      ASSERT_TRUE(fits(text)) << std::hex << static_cast<unsigned>(c) << " at " << at;
      narrow_in_place(text);
      ASSERT_EQ(text, ascii.substr(0, at) + static_cast<char>(c) + ascii.substr(at))
          << std::hex << static_cast<unsigned>(c) << " at " << at;
    }
  }
}

TEST(Latin1Test, CharactersFromU0100OnDoNotFit) {
  const std::string ascii = "abcdefghijklmnopqrstu";
  for (const char32_t c : {U'\u0100', U'\u07FF', U'\u4E2D', U'\uFFFD', U'\U0001F600'}) {
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
      EXPECT_FALSE(fits(ascii.substr(0, at) + utf8_of(c) + ascii.substr(at)))
          << std::hex << static_cast<unsigned>(c) << " at " << at;
    }
  }
  EXPECT_TRUE(fits(""));
}

}  // namespace
}  // namespace quillet::latin1
