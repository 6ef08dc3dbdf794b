#include "utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quillet::utf8 {
namespace {

TEST(EncodeTest, EveryScalarValueDecodesBackWithItsLength) {
  char bytes[4];
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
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

}  // namespace
}  // namespace quillet::utf8
