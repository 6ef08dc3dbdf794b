#include "utils.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(LineOffsetsTest, OneEntryPerLineFeedPlusOne) {
  const struct {
    std::string_view text;
    std::vector<std::uint32_t> offsets;
  } cases[] = {
      {"", {0}},
      {"abc", {0}},
      {"a\nb\n", {0, 2, 4}},
      {"a\r\nb", {0, 3}},  // a carriage return is no line end
      {"\n\n", {0, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(compute_line_offsets(c.text), c.offsets) << c.text;
}

TEST(LocateTest, LineStartsBelongToTheirLineAndLineFeedsToTheLineTheyEnd) {
  const std::vector<std::uint32_t> offsets = compute_line_offsets("ab\ncd\n\nx");  // 0 3 6 7
  const struct {
    std::uint32_t offset, line, column;
  } cases[] = {
      {0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {5, 1, 2}, {6, 2, 0}, {7, 3, 0}, {8, 3, 1},
  };
  for (const auto& c : cases) {
    const Location at = locate(offsets, c.offset);
    EXPECT_EQ(at.line, c.line) << c.offset;
    EXPECT_EQ(at.column, c.column) << c.offset;
  }
}

}  // namespace
}  // namespace quillet
