#include "utils.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(LineOffsetsTest, OneEntryPerLineFeedPlusOne) {
  const struct {
    std::string_view text;
    std::vector<std::uint32_t> offsets;
  } cases[] = {
      {"", {0}},           {"abc", {0}}, {"a\nb\n", {0, 2, 4}},
      {"a\r\nb", {0, 3}},  // a carriage return is no line end
      {"\n\n", {0, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(compute_line_offsets(c.text), c.offsets) << c.text;
}

std::vector<std::uint32_t> offsets_found_one_by_one(std::string_view text) {
  std::vector<std::uint32_t> offsets{0};
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') offsets.push_back(static_cast<std::uint32_t>(at + 1));
  }
  return offsets;
}

// Texts read 64 bytes at a time, with a line feed at every place in and around the blocks and
// their words, and neighbours that differ from a line feed by one bit (0x0B, 0x8A, 0x0E) or
// that borrow in a byte-wise subtraction (0x00, 0x09).
TEST(LineOffsetsTest, FindsEveryLineFeedWhereverItFallsInABlock) {
  std::string filler;
  while (filler.size() < 150) {
    filler += std::string("a\x0B\x8A\x0E\x00\x09", 6) + "\xC3\xA9xyz0123456789abcdefghijklmnop";
  }
  for (std::size_t size = 0; size <= filler.size(); ++size) {
    for (std::size_t feed = 0; feed < size; ++feed) {
      std::string text = filler.substr(0, size);
      text[feed] = '\n';
      if (size > 3) text[size - 1] = '\n';
      ASSERT_EQ(compute_line_offsets(text), offsets_found_one_by_one(text)) << size << " " << feed;
    }
  }
}

// Blocks holding from none to 64 line feeds, past the few that each block stores at once, and
// texts long enough that the count's byte-wide counters must be summed before they wrap.
TEST(LineOffsetsTest, BlocksDenseWithLineFeeds) {
  for (std::size_t every = 1; every <= 17; ++every) {
    for (std::size_t size : {63, 64, 65, 128, 200, 4079, 4080, 4081, 9000}) {
      std::string text(size, 'x');
      for (std::size_t at = every - 1; at < size; at += every) text[at] = '\n';
      ASSERT_EQ(compute_line_offsets(text), offsets_found_one_by_one(text)) << every << " " << size;
    }
  }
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
