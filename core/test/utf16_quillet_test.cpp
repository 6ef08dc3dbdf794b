/*
 * Exercises edits addressed in UTF-16 code units on text that is stored and rendered as UTF-8. One
 * test traces fixed edits to an exact result, one checks that refused edits report their kind and
 * leave text and length alone, and one applies seeded random edits. In that last test the running
 * length() is compared after each step with a fresh count over the rendered text, so a miscounted
 * edit shows up at the step that caused it.
 */
#include "utf16_quillet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "utf8.h"

namespace quillet {
namespace {

Utf16Quillet made(std::string text) {
  // The table is built while `text` is still whole; the next line moves the string away, so the
  // two steps cannot be swapped.
  Utf16Positions positions = Utf16Positions::of_utf8(text);
  return Utf16Quillet(std::move(text), std::move(positions));
}

// U+00E9, U+4E2D, U+1F600 (a pair) and U+FFFD, which a lone surrogate becomes on the way in.
constexpr std::string_view kE = "\xC3\xA9";
constexpr std::string_view kZhong = "\xE4\xB8\xAD";
constexpr std::string_view kSmile = "\xF0\x9F\x98\x80";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Keeping the pieces apart also matters to the compiler: a hex escape takes in every hex digit
// after it, so "\x80" written directly before "b" in one literal would be read as a single escape.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

TEST(Utf16QuilletTest, PositionsAreUtf16Indices) {
  // "a😀b中c": a 0, the pair 1-2, b 3, 中 4, c 5; six units.
  const std::string text = joined({"a", kSmile, "b", kZhong, "c"});
  Utf16Quillet q = made(text);
  ASSERT_TRUE(q.append_left(3, "L"));
  ASSERT_TRUE(q.prepend_right(1, "Q"));
  ASSERT_TRUE(q.overwrite(4, 5, "Z", {}));
  // Counted back from the original's six units: -1 is c.
  ASSERT_TRUE(q.remove(-1, 6));
  // Past the end: the output's edge.
  ASSERT_TRUE(q.append_left(7, "E"));
  // E comes out at the front, not the back: an append_left past the last unit lands at the start
  // of the output. The length is six one-unit characters (E, a, Q, L, b, Z) plus two for the pair,
  // hence 8.
  EXPECT_EQ(q.bytes().render(), joined({"Ea", "Q", kSmile, "LbZ"}));
  EXPECT_EQ(q.length(), 8u);
}

TEST(Utf16QuilletTest, FailuresHaveTheirKindsAndChangeNothing) {
  // é is unit 0, the first pair 1-2, x 3 and the second pair 4-5. So index 2 cuts the first pair,
  // while end 5 and start -1 (6 - 1 = 5) cut the second.
  const std::string text = joined({kE, kSmile, "x", kSmile});  // six units
  const struct {
    std::function<Result<>(Utf16Quillet&)> edit;
    ErrorKind kind;
  } cases[] = {
      {[](Utf16Quillet& q) { return q.append_left(2, "x"); }, ErrorKind::SurrogateSplit},
      {[](Utf16Quillet& q) { return q.overwrite(0, 5, "x", {}); }, ErrorKind::SurrogateSplit},
      {[](Utf16Quillet& q) { return q.remove(-1, 6); }, ErrorKind::SurrogateSplit},
      {[](Utf16Quillet& q) { return q.remove(0, 7); }, ErrorKind::OutOfRange},
      {[](Utf16Quillet& q) { return q.remove(-7, 0); }, ErrorKind::OutOfRange},
      {[](Utf16Quillet& q) { return q.remove(3, 1); }, ErrorKind::OutOfRange},
      {[](Utf16Quillet& q) { return q.overwrite(3, 3, "x", {}); }, ErrorKind::OutOfRange},
      {[](Utf16Quillet& q) { return q.trim("("); }, ErrorKind::RegexSyntax},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh object, so the text and length checks below concern that one edit
    // alone.
    Utf16Quillet q = made(text);
    const Result<> done = c.edit(q);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, c.kind);
    EXPECT_TRUE(done.error().reason.has_value());
    EXPECT_EQ(q.bytes().render(), text);
    EXPECT_EQ(q.length(), 6u);
  }
  // A split inside replaced text, in UTF-16 indices.
  Utf16Quillet q = made(text);
  // Replaces é, the first pair and x, leaving "ab" and the last pair: 2 + 2 = 4 units. Index 3
  // lies between two whole characters, so the refusal comes from the replaced range and not from a
  // cut pair.
  ASSERT_TRUE(q.overwrite(0, 4, "ab", {}));
  const Result<> cut = q.append_left(3, "x");
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().kind, ErrorKind::DoubleSplit);
  EXPECT_EQ(q.length(), 4u);
}

// length() against the rendered text's UTF-16 length after every kind of edit, failed ones too,
// over originals and contents of every width: ASCII, two and three bytes, pairs, U+FFFD.
TEST(Utf16QuilletTest, LengthCountsWhatEveryEditAddsAndTakesAway) {
  const std::string_view alphabet[] = {"a",          " ",        "\n",          kE, kZhong, kSmile,
                                       kReplacement, "\xC2\xA0", "\xE3\x80\x80"};
  // The fixed seed makes a failure repeatable within one build; the run and step printed on
  // failure say where it arose.
  std::mt19937 random(7);
  const auto below = [&](std::uint32_t bound) {
    // `bound` must be at least 1, since 0 - 1 would wrap to the largest 32-bit value.
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random);
  };
  const auto text = [&](std::uint32_t most) {
    std::string made;
    for (std::uint32_t n = below(most + 1); n > 0; --n)
      made += alphabet[below(std::size(alphabet))];
    return made;
  };
  for (int run = 0; run < 300; ++run) {
    Utf16Quillet q = made(text(12));
    const auto units = static_cast<std::int64_t>(q.original_units());
    // Ranges from -1 to units + 1, so both edges and one step beyond the end are tried. For four
    // units, below(7) gives 0 to 6 and the position -1 to 5.
    const auto position = [&] { return static_cast<std::int64_t>(below(units + 3)) - 1; };
    for (int step = 0; step < 30; ++step) {
      const std::string content = text(3);
      // A position of -1 wraps to 4294967295 here, which gives the insert calls an index far past
      // the end.
      const auto at = static_cast<std::uint32_t>(position());
      switch (below(10)) {
        case 0:
          q.bytes().append(content);
          break;
        case 1:
          q.bytes().prepend(content);
          break;
        case 2:
          (void)q.append_left(at, content);
          break;
        case 3:
          (void)q.prepend_right(at, content);
          break;
        case 4:
          (void)q.overwrite(position(), position(), content, {below(2) == 0});
          break;
        case 5:
          (void)q.remove(position(), position());
          break;
        case 6:
          (void)q.trim(std::nullopt);
          break;
        case 7:
          (void)q.trim_start("a|\\s");
          break;
        case 8:
          (void)q.trim_end("[^a]");
          break;
        default:
          (void)q.bytes().trim_lines();
          break;
      }
      // Results of the edits are discarded above because this must hold whether the edit was
      // applied or refused.
      ASSERT_EQ(q.length(), utf8::utf16_length(q.bytes().render())) << run << " " << step;
    }
    ASSERT_EQ(q.bytes().check_invariants(), std::nullopt);
  }
}

}  // namespace
}  // namespace quillet
