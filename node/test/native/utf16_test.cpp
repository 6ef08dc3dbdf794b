#include "utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::utf16 {
namespace {

// Each form of character: ASCII, two and three UTF-8 bytes, a surrogate pair, and the surrogates
// that are not half of one, which become U+FFFD.
const std::pair<std::u16string_view, std::string_view> kForms[] = {
    {u"a", "a"},
    {std::u16string_view(u"\0", 1), std::string_view("\0", 1)},
    {u"\u007F", "\x7F"},
    {u"\u0080", "\xC2\x80"},
    {u"\u00E9", "\xC3\xA9"},
    {u"\u07FF", "\xDF\xBF"},
    {u"\u0800", "\xE0\xA0\x80"},
    {u"\u4E2D", "\xE4\xB8\xAD"},
    {u"\uFFFF", "\xEF\xBF\xBF"},
    {u"\U0001F600", "\xF0\x9F\x98\x80"},
    {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {u"\xD800", "\xEF\xBF\xBD"},
    {u"\xDBFF", "\xEF\xBF\xBD"},
    {u"\xDC00", "\xEF\xBF\xBD"},
    {u"\xDFFF", "\xEF\xBF\xBD"},
    {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {u"\xD800x", "\xEF\xBF\xBDx"},
    {u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
};

TEST(Utf16Test, WritesEveryFormOfCharacter) {
  EXPECT_EQ(to_utf8(u""), "");
  for (const auto& [units, bytes] : kForms) {
    EXPECT_EQ(to_utf8(units), bytes);
    EXPECT_EQ(utf8_length(units), bytes.size());
  }
}

// The passes take blocks of eight and sixteen ASCII units: each form is placed at every offset
// of an ASCII text, so that it starts, ends and straddles blocks of both sizes, and ends the text.
TEST(Utf16Test, FormsInsideAsciiTextAtEveryOffset) {
  const std::u16string ascii16 = u"abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const std::string ascii8 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  for (const auto& [units, bytes] : kForms) {
    for (std::size_t at = 0; at <= ascii16.size(); ++at) {
      const std::u16string text =
          ascii16.substr(0, at) + std::u16string(units) + ascii16.substr(at);
      const std::string expected = ascii8.substr(0, at) + std::string(bytes) + ascii8.substr(at);
      ASSERT_EQ(to_utf8(text), expected) << "at " << at;
      ASSERT_EQ(utf8_length(text), expected.size()) << "at " << at;
    }
  }
}

// The table of positions handed over during the conversion is the one a pass over its result
// makes, for each form at every offset of an ASCII text and for all forms in a row: a lone
// surrogate is one unit of three bytes there, a pair two units of four.
TEST(Utf16Test, ConversionHandsOverTheTableOfPositions) {
  const std::u16string ascii = u"abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  std::vector<std::u16string> texts;
  std::u16string all;
  for (const auto& [units, bytes] : kForms) {
    all += units;
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
      texts.push_back(ascii.substr(0, at) + std::u16string(units) + ascii.substr(at));
    }
  }
  texts.push_back(all);
  texts.push_back(all + ascii + all);
  for (const std::u16string& text : texts) {
    Utf16Positions::Builder builder;
    const std::string converted = to_utf8(text, &builder);
    const Utf16Positions handed =
        std::move(builder).finish(static_cast<std::uint32_t>(text.size()));
    const Utf16Positions scanned = Utf16Positions::of_utf8(converted);
    ASSERT_EQ(handed.units(), scanned.units());
    for (std::uint32_t index = 0; index <= text.size(); ++index) {
      ASSERT_EQ(handed.offset_of(index), scanned.offset_of(index)) << "at " << index;
    }
  }
}

// A high surrogate at the end of a block pairs with the low one starting the next.
TEST(Utf16Test, PairAcrossABlockBoundary) {
  const std::u16string text =
      u"1234567\xD83D\xDE00"
      u"89abcde";
  EXPECT_EQ(to_utf8(text),
            "1234567\xF0\x9F\x98\x80"
            "89abcde");
}

// Back from UTF-8: every form but the lone surrogates, which UTF-8 cannot carry, again at every
// offset of an ASCII text.
TEST(Utf16Test, FromUtf8GivesBackEveryCharacter) {
  const std::u16string ascii = u"abcdefghijklmnopqrstuvwxyz0123";
  EXPECT_EQ(from_utf8(""), u"");
  for (const std::u16string_view units :
       {std::u16string_view(u"\0", 1), std::u16string_view(u"\u007F"),
        std::u16string_view(u"\u0080"), std::u16string_view(u"\u07FF"),
        std::u16string_view(u"\u0800"), std::u16string_view(u"\uFFFF"),
        std::u16string_view(u"\U0001F600"), std::u16string_view(u"\U0010FFFF")}) {
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
      const std::u16string text = ascii.substr(0, at) + std::u16string(units) + ascii.substr(at);
      ASSERT_EQ(from_utf8(to_utf8(text)), text) << "at " << at;
    }
  }
}

}  // namespace
}  // namespace quillet::utf16
