#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_cases.h"
#include "quillet.h"

namespace quillet {
namespace {

Edit indent(std::optional<std::string_view> prefix, std::vector<OriginalRange> excluded = {},
            bool at_line_start = true) {
  return [=](Quillet& q) { return q.indent(prefix, excluded, at_line_start); };
}

TEST(IndentTest, PrefixesTheLinesOfTheRenderedText) {
  run_cases({
      {"every non-empty line", "a\n\nb\r\n\r\nc\n", {indent(">")}, ">a\n\n>b\r\n\r\n>c\n"},
      {"inserted and overwritten text",
       "a\nb\nc",
       {prepend("p\n"), append_left(2, "x\ny"), overwrite(4, 5, "C\nD"), append("\nz"),
        indent(">")},
       ">p\n>a\n>x\n>yb\n>C\n>D\n>z"},
      {"an edit that ends a line", "ab", {append_left(1, "\n"), indent(">")}, ">a\n>b"},
      {"lines in the moved order", "a\nb\n", {move(2, 4, 0), indent("> ")}, "> b\n> a\n"},
      {"what a trim kept", "  a\n b  ", {trim(), indent(">")}, ">a\n> b"},
      {"the original's indentation",
       "a\n  b\n    c",
       {indent(std::nullopt)},
       "  a\n    b\n      c"},
      {"a tab when nothing is indented", "a\nb", {indent(std::nullopt)}, "\ta\n\tb"},
      {"an empty prefix", "a\nb", {indent("")}, "a\nb"},
      // Wherever the first line starts: in the object's intro, or in original text after a cut.
      {"a first line that continues a line",
       "ab\nc\n",
       {remove(0, 1), prepend("p"), indent(">", {}, false)},
       "pb\n>c\n"},
      {"a first line that continues, empty", "\nc", {indent(">", {}, false)}, "\n>c"},
      // The prefix of the first line is attached right of 0, which a later cut at 0 keeps there.
      {"an insert left of 0 after", "ab", {indent(">"), append_left(0, "<")}, "<>ab"},
      // Lines that start inside [2, 4) and [6, 8): original text, an insert right of 2 and one
      // left of 8; the one left of 2 and the one right of 8 are outside.
      {"excluded ranges",
       "a\nb\nc\nd\ne",
       {append_left(2, "L\n"), append_right(2, "R\n"), append_left(8, "\nl"),
        append_right(8, "\nr"), indent(">", {{2, 4}, {6, 8}})},
       ">a\n>L\nR\nb\n>c\nd\n\nl\n>re"},
  });
}

TEST(IndentTest, KeepsTheMapOfTheOriginalsText) {
  Quillet q{"ab\ncd"};
  ASSERT_TRUE(q.indent("  ", {}));
  ASSERT_EQ(q.render(), "  ab\n  cd");
  // Each line's first segment is at column 2, from column 0 of its original line.
  EXPECT_EQ(q.generate_map({}).mappings, "EAAA;EACA");
}

TEST(IndentTest, RefusesABadRangeWithNothingChanged) {
  const std::vector<std::vector<OriginalRange>> cases = {{{0, 1}, {2, 9}}, {{3, 1}}, {{-9, 1}}};
  for (const auto& excluded : cases) {
    Quillet q{"a\nb"};
    const Result<> done = q.indent(">", excluded);
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error().kind, ErrorKind::OutOfRange);
    EXPECT_EQ(q.render(), "a\nb");
    EXPECT_FALSE(q.has_changed());
  }
}

}  // namespace
}  // namespace quillet
