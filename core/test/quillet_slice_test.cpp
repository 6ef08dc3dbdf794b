/*
 * Checks that slicing reads the edited text between two positions of the original. Both tests are
 * tables: each case builds a fresh object, applies edits, slices once and compares. The first
 * covers ranges that can be taken and requires the rendered text to stay the same afterwards; the
 * second covers positions that must be refused, told apart by their full message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_cases.h"
#include "quillet.h"

namespace quillet {
namespace {

struct SliceCase {
  std::string_view name;
  std::string_view original;
  // Applied in order before the slice; a later edit sees the cuts and moves of earlier ones.
  std::vector<Edit> edits;
  std::int64_t start;
  // Exclusive, and like the start a byte offset into the original; a negative one has the length
  // added, so -3 and -1 of eight bytes mean 5 and 7.
  std::int64_t end;
  std::string_view sliced;
};

TEST(SliceTest, TakesTheEditedTextBetweenTwoOriginalPositions) {
  // Rendered whole, these give "ab<[cde]>fgh"; the slice from 2 to 5 leaves out "<" and ">".
  const std::vector<Edit> attached = {append_left(2, "<"), append_right(2, "["),
                                      append_left(5, "]"), append_right(5, ">")};
  const SliceCase cases[] = {
      {"unedited", "abcdefgh", {}, 2, 5, "cde"},
      {"the whole text", "abcdefgh", {prepend("P"), append("A")}, 0, 8, "abcdefgh"},
      {"negative positions count from the end", "abcdefgh", {}, -3, -1, "fg"},
      {"an empty range", "abcdefgh", {append_left(3, "x"), append_right(3, "y")}, 3, 3, ""},
      {"an empty range at the end",
       "abcdefgh",
       {append_left(8, "x"), append_right(8, "y")},
       8,
       8,
       ""},
      // Right of the start and left of the end are inside; the other sides are not.
      {"attached texts", "abcdefgh", attached, 2, 5, "[cde]"},
      {"attached texts at 0 and the end",
       "abcdefgh",
       {append_left(0, "<"), append_right(0, "["), append_left(8, "]"), append_right(8, ">")},
       0,
       8,
       "[abcdefgh]"},
      {"an insert inside",
       "abcdefgh",
       {append_left(3, "1"), prepend_right(4, "2")},
       1,
       6,
       "bc1d2ef"},
      {"overwritten text inside", "abcdefgh", {overwrite(2, 4, "X")}, 1, 6, "bXef"},
      {"exactly the overwritten range", "abcdefgh", {overwrite(2, 4, "X")}, 2, 4, "X"},
      {"removed text inside", "abcdefgh", {remove(2, 4)}, 0, 8, "abefgh"},
      {"in the original's order after a move", "abcdefgh", {move(0, 2, 8)}, 0, 8, "abcdefgh"},
      {"what a trim kept", "  ab  ", {trim()}, 1, 5, "ab"},
      {"a part of what a trim kept", "  ab  ", {trim()}, 3, 6, "b"},
      {"multi-byte characters", "a\xC3\xA9z", {}, 1, 3, "\xC3\xA9"},
  };
  for (const SliceCase& c : cases) {
    Quillet q{std::string(c.original)};
    for (const Edit& edit : c.edits) ASSERT_TRUE(edit(q)) << c.name;
    const std::string before = q.render();
    const Result<std::string> sliced = q.slice(c.start, c.end);
    // Stops the test on a refusal, since the next check dereferences the result.
    ASSERT_TRUE(sliced.has_value()) << c.name << ": " << sliced.error().message();
    EXPECT_EQ(*sliced, c.sliced) << c.name;
    EXPECT_EQ(q.render(), before) << c.name;
  }
}

TEST(SliceTest, RefusesPositionsItCannotPlace) {
  const struct {
    std::string_view name;
    std::int64_t start;
    std::int64_t end;
    // Compared whole because three of the cases share the out of range prefix and differ only
    // after it.
    std::string_view message;
  } cases[] = {
      {"start inside overwritten text", 5, 8,
       "[quillet] Quillet Inside Edited Error, position is inside overwritten or removed text"},
      {"end inside removed text", 0, 2,
       "[quillet] Quillet Inside Edited Error, position is inside overwritten or removed text"},
      {"start after end", 3, 2,
       "[quillet] Quillet Out of Range Error, Start must be greater than end."},
      {"past the end", 0, 11, "[quillet] Quillet Out of Range Error, index out of range"},
      {"inside a character", 0, 9,
       "[quillet] Quillet Out of Range Error, index is inside a multi-byte character"},
  };
  for (const auto& c : cases) {
    // Ten bytes: the last character fills 8 and 9, so 9 falls inside it and 11 is past the end.
    Quillet q{"abcdefgh\xC3\xA9"};
    // Puts 2 inside removed text. The case from 3 to 2 ends there too, yet expects the order
    // error, so that check comes first.
    ASSERT_TRUE(q.remove(1, 3));
    ASSERT_TRUE(q.overwrite(4, 7, "X", {}));
    const Result<std::string> sliced = q.slice(c.start, c.end);
    ASSERT_FALSE(sliced.has_value()) << c.name;
    EXPECT_EQ(sliced.error().message(), c.message) << c.name;
  }
}

}  // namespace
}  // namespace quillet
