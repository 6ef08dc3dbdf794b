#include "two_ended_text.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(TwoEndedTextTest, GrowsAtBothEndsAndKeepsARange) {
  TwoEndedText text;
  EXPECT_TRUE(text.empty());
  text.append("cd");
  text.prepend("b");
  text.append("e");
  text.prepend("a");
  EXPECT_EQ(text.view(), "abcde");
  std::string expected = "abcde";
  for (int i = 0; i < 1000; ++i) {
    text.prepend("<");
    text.append(">");
    expected = "<" + expected + ">";
  }
  EXPECT_EQ(text.view(), expected);
  text.keep(999, 1006);
  EXPECT_EQ(text.view(), "<abcde>");
  text.keep(1, 1);
  EXPECT_TRUE(text.empty());
  // A first prepend keeps no room in front: the next one must make it.
  text.prepend("x");
  EXPECT_EQ(text.view(), "x");
  text.prepend("vw");
  text.append("y");
  EXPECT_EQ(text.view(), "vwxy");
}

}  // namespace
}  // namespace quillet
