#include "two_ended_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

// Texts cross between the inline form and the heap at either end, shrink by keep() and move;
// each state is checked against a plain string.
TEST(TwoEndedTextTest, CrossesTheInlineLimitAtEitherEnd) {
  const std::size_t limit = TwoEndedText::kInlineBytes;
  struct Case {
    std::size_t first;  // bytes appended to an empty text
    std::size_t then;   // bytes added next, at the end or at the front
  };
  const Case cases[] = {{0, limit}, {0, limit + 1}, {1, limit - 1}, {1, limit},
                        {limit, 1}, {limit - 1, 2}, {limit + 1, 1}};
  for (const Case c : cases) {
    for (const bool at_front : {false, true}) {
      SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.then) +
                   (at_front ? " in front" : " at the end"));
      TwoEndedText text;
      std::string expected(c.first, 'a');
      text.append(expected);
      const std::string added(c.then, 'b');
      if (at_front) {
        text.prepend(added);
        expected = added + expected;
      } else {
        text.append(added);
        expected += added;
      }
      EXPECT_EQ(text.view(), expected);
      EXPECT_EQ(text.held_bytes() == 0, expected.size() <= limit);
      TwoEndedText moved = std::move(text);
      EXPECT_TRUE(text.empty());
      EXPECT_EQ(moved.view(), expected);
      if (expected.size() >= 2) {
        moved.keep(1, expected.size() - 1);
        expected = expected.substr(1, expected.size() - 2);
        EXPECT_EQ(moved.view(), expected);
      }
      text = std::move(moved);
      text.prepend("<");
      text.append(">");
      EXPECT_EQ(text.view(), "<" + expected + ">");
    }
  }
}

}  // namespace
}  // namespace quillet
