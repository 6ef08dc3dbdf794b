#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "edit_cases.h"
#include "quillet.h"

namespace quillet {
namespace {

TEST(MoveTest, TakesTheRangeWithWhatIsAttachedInsideIt) {
  run_cases({
      {"to the end", "abcdefgh", {move(0, 2, 8)}, "cdefghab"},
      {"to the start", "abcdefgh", {move(6, 8, 0)}, "ghabcdef"},
      {"forwards in the middle", "abcdefgh", {move(2, 4, 6)}, "abefcdgh"},
      {"backwards in the middle", "abcdefgh", {move(4, 6, 2)}, "abefcdgh"},
      {"to where it is", "abcdefgh", {move(2, 4, 4), move(2, 4, 2)}, "abcdefgh"},
      {"an empty range", "abcdefgh", {move(3, 3, 0)}, "abcdefgh"},
      // Right of 2 and left of 4 go along; left of 2 stays.
      {"attached texts",
       "abcdefgh",
       {append_left(2, "<"), append_right(2, "["), append_left(4, "]"), move(2, 4, 8)},
       "ab<efgh[cd]"},
      {"overwritten text", "abcdefgh", {overwrite(2, 4, "X"), move(2, 4, 0)}, "Xabefgh"},
      {"the zero chunk stays first", "abcdefgh", {append_left(0, "<"), move(0, 2, 8)}, "<cdefghab"},
      // Chunks that an earlier move took apart join again in the original's order.
      {"a range earlier moves parted", "abcdefgh", {move(2, 4, 8), move(0, 6, 8)}, "ghabcdef"},
      {"the whole text to its end", "abcdefgh", {move(0, 8, 8)}, "abcdefgh"},
      {"multi-byte characters",
       "a\xC3\xA9z",
       {move(1, 3, 0)},
       "\xC3\xA9"
       "az"},
  });
}

// After a move, every position still means the original's: an insert lands beside the text it
// was attached to, an overwrite covers the original's range wherever its chunks now are.
TEST(MoveTest, LaterEditsFindTheOriginalsPositions) {
  run_cases({
      {"left of a moved range's end",
       "abcdefgh",
       {move(2, 4, 8), append_left(4, "|"), append_left(8, "$"), prepend_right(2, "^")},
       "abefgh$^cd|"},
      {"left of the original's end when its last chunk moved",
       "abcdefgh",
       {move(6, 8, 0), append_left(8, "$"), append_right(8, "!")},
       "gh$abcdef!"},
      {"an overwrite across moved chunks",
       "abcdefgh",
       {move(2, 4, 8), overwrite(1, 5, "Z")},
       "aZfgh"},
      {"a removal across moved chunks", "abcdefgh", {move(2, 4, 8), remove(3, 6)}, "abghc"},
      {"a trim sees the moved order", "ab  ", {move(2, 4, 0), trim()}, "ab"},
      // Nothing ends at 0: what is attached left of it comes first, whether 0 was cut before the
      // move or after it.
      {"left of 0, cut after the move", "abcd", {move(0, 2, 4), append_left(0, "<")}, "<cdab"},
      {"left of 0, cut before the move", "abcd", {append_left(0, "<"), move(0, 2, 4)}, "<cdab"},
  });
}

TEST(MoveTest, RefusesWithNothingChanged) {
  const struct {
    std::string_view name;
    std::int64_t start;
    std::int64_t end;
    std::int64_t index;
    ErrorKind kind;
  } cases[] = {
      {"index inside the range", 2, 6, 4, ErrorKind::OutOfRange},
      {"start after end", 6, 2, 0, ErrorKind::OutOfRange},
      {"index past the end", 0, 2, 10, ErrorKind::OutOfRange},
      {"start inside a character", 3, 4, 0, ErrorKind::OutOfRange},
      // Ends first: the cut at 1 (start) would be made before 5 is refused, were it not checked.
      {"end inside overwritten text", 1, 5, 8, ErrorKind::DoubleSplit},
      {"index inside overwritten text", 0, 1, 5, ErrorKind::DoubleSplit},
  };
  for (const auto& c : cases) {
    Quillet q{
        "ab\xC3\xA9"
        "cdefg"};
    ASSERT_TRUE(q.overwrite(4, 7, "X", {}));
    const std::string before = q.render();
    const Result<> moved = q.move(c.start, c.end, c.index);
    ASSERT_FALSE(moved.has_value()) << c.name;
    EXPECT_EQ(moved.error().kind, c.kind) << c.name;
    EXPECT_EQ(q.render(), before) << c.name;
    expect_sound(q);
  }
}

// The map of moved text still points at its original lines and columns.
TEST(MoveTest, MapFollowsTheMovedText) {
  Quillet q{"ab\ncd"};
  ASSERT_TRUE(q.move(3, 5, 0));
  ASSERT_EQ(q.render(), "cdab\n");
  // "cd" from line 1 column 0, then "ab" from line 0 column 0.
  EXPECT_EQ(q.generate_map({}).mappings, "AACA,EADA");
  SourceMapOptions hires;
  hires.resolution = Resolution::kCharacters;
  EXPECT_EQ(q.generate_map(hires).mappings, "AACA,CAAC,CADD,CAAC,CAAC");
}

// Random moves over an object cut at every offset, judged by a list of the original's offsets in
// output order; past a few thousand chunks the walks lay the moved chain out in its order.
TEST(MoveTest, RandomMovesAgreeWithAnOrderOfOffsets) {
  constexpr std::uint32_t kSize = 6000;
  std::string original(kSize, ' ');
  for (std::uint32_t i = 0; i < kSize; ++i) original[i] = static_cast<char>('a' + i % 26);
  Quillet q{original};
  for (std::uint32_t i = 1; i < kSize; ++i) ASSERT_TRUE(q.append_left(i, ""));
  std::vector<std::uint32_t> order(kSize);
  for (std::uint32_t i = 0; i < kSize; ++i) order[i] = i;

  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::uint32_t from = random() % kSize;
    std::uint32_t to = random() % kSize;
    if (from > to) std::swap(from, to);
    const std::uint32_t at =
        random() % 2 ? random() % (from + 1) : to + random() % (kSize - to + 1);
    ASSERT_TRUE(q.move(from, to, at)) << round;
    std::vector<std::uint32_t> kept;
    for (const std::uint32_t offset : order) {
      if (offset < from || offset >= to) kept.push_back(offset);
    }
    auto place = kept.begin();
    if (at <= from) {
      if (at != 0) place = std::find(kept.begin(), kept.end(), at - 1) + 1;
    } else {
      place = at == kSize ? kept.end() : std::find(kept.begin(), kept.end(), at);
    }
    std::vector<std::uint32_t> range(to - from);
    for (std::uint32_t i = 0; i < to - from; ++i) range[i] = from + i;
    kept.insert(place, range.begin(), range.end());
    order = std::move(kept);
    if (round % 50 == 0) {
      std::string expected;
      for (const std::uint32_t offset : order) expected += original[offset];
      ASSERT_EQ(q.render(), expected) << round;
      expect_sound(q);
    }
  }
}

}  // namespace
}  // namespace quillet
