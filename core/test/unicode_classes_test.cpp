// The Unicode classes checked over every scalar value, through the patterns that use them:
// written inside a bracket class (as explicit ranges) and outside it (as a negated class) they
// must agree with each other and with the White_Space model.
#include <gtest/gtest.h>

#include <string_view>

#include "pattern.h"
#include "utf8.h"

namespace quillet {
namespace {

template <typename Check>
void for_every_scalar_value(Check check) {
  char bytes[4];
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    check(c, std::string_view(bytes, utf8::encode(c, bytes)));
  }
}

TrimPattern compiled(std::string_view pattern) {
  Result<TrimPattern> result = TrimPattern::compile(pattern);
  EXPECT_TRUE(result.has_value()) << pattern;
  return std::move(*result);
}

TEST(UnicodeClassesTest, WhiteSpaceFormsMatchTheProperty) {
  const TrimPattern in_class = compiled("[\\s]");
  const TrimPattern complement_in_class = compiled("[\\S]");
  const TrimPattern complement = compiled("\\S");
  for_every_scalar_value([&](char32_t c, std::string_view character) {
    const bool white = utf8::is_white_space(c);
    ASSERT_EQ(in_class.removes(character), white) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(complement_in_class.removes(character), !white)
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(complement.removes(character), !white) << std::hex << static_cast<std::uint32_t>(c);
  });
}

TEST(UnicodeClassesTest, NonWordRangesAreTheComplementOfWord) {
  const TrimPattern word = compiled("\\w");
  const TrimPattern non_word_in_class = compiled("[\\W]");
  const TrimPattern non_word = compiled("\\W");
  for_every_scalar_value([&](char32_t c, std::string_view character) {
    const bool is_word = word.removes(character);
    ASSERT_EQ(non_word_in_class.removes(character), !is_word)
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(non_word.removes(character), !is_word) << std::hex << static_cast<std::uint32_t>(c);
  });
}

}  // namespace
}  // namespace quillet
