/*
 * Drives Utf16Quillet through moves, overwrites, slices, indents and clones on a text whose UTF-16
 * indices and byte offsets differ. Callers give positions as UTF-16 indices into the original
 * text, while the results are read back as bytes through bytes().render(). One test chains
 * successful edits on one object, so each step depends on those before it. The other runs failing
 * calls, each on a fresh object, and checks the kind, the message and that the rendered text stays
 * the same.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "utf16_quillet.h"

namespace quillet {
namespace {

// "a😀b中c": a 0, the pair 1-2, b 3, 中 4, c 5; six units, ten bytes.
const std::string kText =
    "a\xF0\x9F\x98\x80"
    "b\xE4\xB8\xAD"
    "c";

// A slice's failure, its text dropped.
Result<> sliced(const Utf16Quillet& q, std::int64_t start, std::int64_t end) {
  // Drops the text on success so that slices share the Result<> type of the edits and fit the same
  // table of calls.
  const Result<std::string> text = q.slice(start, end);
  if (!text) return std::unexpected(text.error());
  return {};
}

// The position table must be built from the very text that is edited, or indices would lead to
// wrong bytes.
Utf16Quillet made() { return Utf16Quillet(kText, Utf16Positions::of_utf8(kText)); }

TEST(Utf16ChainTest, PositionsAreUtf16Indices) {
  Utf16Quillet q = made();
  ASSERT_TRUE(q.move(1, 3, 6));
  EXPECT_EQ(q.bytes().render(),
            "ab\xE4\xB8\xAD"
            "c\xF0\x9F\x98\x80");
  // Positions still mean the original text after the move: 3 to 5 is "b中" although the pair in
  // front of it has gone to the end. A negative start counts from the original's end, so -2 is 4.
  EXPECT_EQ(q.slice(3, 5), "b\xE4\xB8\xAD");
  EXPECT_EQ(q.slice(-2, 6),
            "\xE4\xB8\xAD"
            "c");
  // The empty range 4 to 4 inserts "+" in front of what replaces 4 to 5. Ranges that only touch
  // are accepted.
  const std::vector<Replacement> batch = {{0, 1, "A"}, {4, 4, "+"}, {4, 5, "Z"}};
  ASSERT_TRUE(q.overwrite_all(batch));
  EXPECT_EQ(q.bytes().render(), "Ab+Zc\xF0\x9F\x98\x80");
  const std::vector<OriginalRange> excluded = {{4, 6}};
  ASSERT_TRUE(q.indent(">", excluded));
  EXPECT_EQ(q.bytes().render(), ">Ab+Zc\xF0\x9F\x98\x80");
  // Both copies count their own UTF-16 length.
  Utf16Quillet copy = q.clone();
  // The appended character is three bytes but one code unit, so the length grows by one. The
  // original keeps its 8: six single units and a pair.
  copy.bytes().append("\xE4\xB8\xAD");
  EXPECT_EQ(copy.length(), q.length() + 1);
  EXPECT_EQ(q.length(), 8u);
  EXPECT_TRUE(q.bytes().check_invariants() == std::nullopt);
}

// Every failure names its positions in UTF-16 code units; none changes anything.
TEST(Utf16ChainTest, FailuresAreToldInUtf16Terms) {
  // Every reason ends with this, and the length stays 6 even after the overwrite has shortened the
  // text.
  constexpr std::string_view kLength = " (the original's length is 6 UTF-16 code units)";
  const struct {
    std::string_view name;
    std::function<Result<>(Utf16Quillet&)> call;
    ErrorKind kind;
    std::string_view reason;
  } cases[] = {
      {"slice inside an overwrite", [](Utf16Quillet& q) { return sliced(q, 5, 6); },
       ErrorKind::InsideEdited,
       "start 5 falls inside text that an overwrite or a removal replaced"},
      {"slice inside a pair", [](Utf16Quillet& q) { return sliced(q, 0, 2); },
       ErrorKind::SurrogateSplit, "end 2 falls between the two halves of a surrogate pair"},
      {"slice reversed", [](Utf16Quillet& q) { return sliced(q, 4, 1); }, ErrorKind::OutOfRange,
       "start 4 is after end 1"},
      {"move to inside a pair", [](Utf16Quillet& q) { return q.move(3, 4, 2); },
       ErrorKind::SurrogateSplit, "index 2 falls between the two halves of a surrogate pair"},
      {"move into its range", [](Utf16Quillet& q) { return q.move(0, 4, 3); },
       ErrorKind::OutOfRange, "index 3 is inside the range 0 to 4 that it moves"},
      {"move cutting an overwrite", [](Utf16Quillet& q) { return q.move(0, 1, 5); },
       ErrorKind::DoubleSplit,
       "index 5 cuts text that an earlier overwrite replaced, which cannot be split"},
      {"indent past the end",
       [](Utf16Quillet& q) {
         return q.indent(">", std::vector<OriginalRange>{{0, 7}});
       },
       ErrorKind::OutOfRange, "end 7 is past the original's end"},
      {"matches out of order",
       [](Utf16Quillet& q) {
         return q.overwrite_all(std::vector<Replacement>{{3, 4, "x"}, {0, 1, "y"}});
       },
       ErrorKind::OutOfRange, "a match at 0 starts before the end 4 of the match before it"},
      {"a match cutting an overwrite",
       [](Utf16Quillet& q) {
         // The first match is fine on its own; the unchanged render below shows that it is not
         // applied when a later one fails.
         return q.overwrite_all(std::vector<Replacement>{{0, 1, "x"}, {3, 5, "y"}});
       },
       ErrorKind::DoubleSplit,
       "the range 3 to 5 cuts text that an earlier overwrite replaced, which cannot be split"},
  };
  for (const auto& c : cases) {
    Utf16Quillet q = made();
    // Replaces "中c" as one piece, which makes index 5 a place that can neither be sliced at nor
    // split.
    ASSERT_TRUE(q.overwrite(4, 6, "Z", {}));
    const std::string before = q.bytes().render();
    const Result<> done = c.call(q);
    // Must stop the test here, since reading error() from a result that succeeded is undefined.
    ASSERT_FALSE(done.has_value()) << c.name;
    EXPECT_EQ(done.error().kind, c.kind) << c.name;
    EXPECT_EQ(done.error().reason, std::string(c.reason) + std::string(kLength)) << c.name;
    EXPECT_EQ(q.bytes().render(), before) << c.name;
  }
}

}  // namespace
}  // namespace quillet
