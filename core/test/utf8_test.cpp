/*
 * Checks the UTF-8 helpers over whole ranges of input instead of samples alone. Every scalar value
 * is encoded and decoded back, UTF-16 lengths are compared for each character-aligned range of a
 * mixed text, and a high byte is placed at each position of short texts. Expected values come from
 * literals or from a count one character at a time.
 */
#include "utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quillet::utf8 {
namespace {

TEST(EncodeTest, EveryScalarValueDecodesBackWithItsLength) {
  char bytes[4];
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // 0xD800 to 0xDFFF are surrogates, not scalar values, and have no valid UTF-8 form.
    if (c == 0xD800) c = 0xE000;
    const std::size_t length = encode(c, bytes);
    ASSERT_EQ(length, sequence_length(static_cast<unsigned char>(bytes[0])))
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(decode_at(std::string_view(bytes, length), 0), c)
        << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(EncodeTest, WritesTheKnownForms) {
  char bytes[4];
  EXPECT_EQ(std::string_view(bytes, encode(U'a', bytes)), "a");
  EXPECT_EQ(std::string_view(bytes, encode(U'\u00E9', bytes)), "\xC3\xA9");
  EXPECT_EQ(std::string_view(bytes, encode(U'\u4E2D', bytes)), "\xE4\xB8\xAD");
  EXPECT_EQ(std::string_view(bytes, encode(U'\U0001F600', bytes)), "\xF0\x9F\x98\x80");
}

// Every start and length over a text whose multi-byte characters straddle the eight-byte groups
// in every way, against a count one character at a time.
TEST(Utf16LengthTest, MatchesACountPerCharacter) {
  const std::string_view text =
      "ab\xC3\xA9"
      "cdefg\xF0\x9F\x98\x80"
      "h\xE4\xB8\xAD\xE4\xB8\xAD"
      "ijklmnopq"
      "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xC3\xA9"
      "rstuvwxyz0123456789";
  for (std::size_t from = 0; from < text.size(); from += sequence_length(text[from])) {
    std::uint64_t expected = 0;
    for (std::size_t to = from; to <= text.size();) {
      ASSERT_EQ(utf16_length(text.substr(from, to - from)), expected) << from << ".." << to;
      // Must come before the next character is read, since text[to] would lie past the end.
      if (to == text.size()) break;
      const std::size_t length = sequence_length(text[to]);
      // A four-byte character counts as two units, a shorter one as one.
      expected += utf16_units(length);
      to += length;
    }
  }
  // 1 + 2 + 1 + 10 units, worked out at compile time.
  static_assert(utf16_length("a\xF0\x9F\x98\x80\xC3\xA9xxxxxxxxxx") == 14);
}

TEST(IsAsciiTest, FindsAHighByteAtAnyPosition) {
  EXPECT_TRUE(is_ascii(""));
  for (std::size_t size : {1, 7, 8, 9, 16, 23}) {
    const std::string ascii(size, 'a');
    EXPECT_TRUE(is_ascii(ascii)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string text = ascii;
      // 0x80 is the lowest byte with the high bit set.
      text[at] = '\x80';
      EXPECT_FALSE(is_ascii(text)) << size << " " << at;
    }
  }
}

}  // namespace
}  // namespace quillet::utf8
