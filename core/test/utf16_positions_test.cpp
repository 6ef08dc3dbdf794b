#include "utf16_positions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Every index of `text`'s table against the offsets found by walking the text one character at
// a time: a pair's second half has none.
std::vector<std::optional<std::uint32_t>> walked(std::string_view text) {
  std::vector<std::optional<std::uint32_t>> offsets;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    offsets.push_back(static_cast<std::uint32_t>(at));
    if (bytes == 4) offsets.push_back(std::nullopt);
    at += bytes;
  }
  offsets.push_back(static_cast<std::uint32_t>(text.size()));
  return offsets;
}

TEST(Utf16PositionsTest, EveryIndexFindsItsOffsetAndAPairsMiddleNone) {
  const std::string texts[] = {
      "",
      "plain ASCII, longer than a word of eight bytes",
      "é",
      "\xF0\x9F\x98\x80",  // one pair
      "a\xC3\xA9\xC3\xA9"
      "b",  // a run of two
      "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
      "z",                                                         // runs of each width, adjacent
      "// caf\xC3\xA9\nlet x = 1; // na\xC3\xAFve\n\xEF\xBF\xBD",  // words apart, U+FFFD last
  };
  for (const std::string& text : texts) {
    const Utf16Positions table = Utf16Positions::of_utf8(text);
    const auto expected = walked(text);
    ASSERT_EQ(table.units(), expected.size() - 1) << text;
    for (std::uint32_t index = 0; index < expected.size(); ++index) {
      EXPECT_EQ(table.offset_of(index), expected[index]) << text << " at " << index;
    }
    // Asked for backwards, every index leaves the hint and is searched for.
    for (std::uint32_t index = static_cast<std::uint32_t>(expected.size()); index-- > 0;) {
      EXPECT_EQ(table.offset_of(index), expected[index]) << text << " at " << index;
    }
  }
}

// The binding hands the characters over as it converts a string; a lone surrogate it writes as
// U+FFFD is one code unit of three bytes, and must not join a run of pairs' halves.
TEST(Utf16PositionsTest, TheBuilderTakesCharactersAsTheConversionMeetsThem) {
  // "a", a pair, a lone surrogate (U+FFFD), another pair, "b".
  Utf16Positions::Builder builder;
  builder.add(1, 1, 2, 4);
  builder.add(3, 5, 1, 3);
  builder.add(4, 8, 2, 4);
  const Utf16Positions table = std::move(builder).finish(7);
  const std::optional<std::uint32_t> expected[] = {0, 1, std::nullopt, 5, 8, std::nullopt, 12, 13};
  for (std::uint32_t index = 0; index < 8; ++index) {
    EXPECT_EQ(table.offset_of(index), expected[index]) << index;
  }
  EXPECT_EQ(table.units(), 7u);
}

}  // namespace
}  // namespace quillet
