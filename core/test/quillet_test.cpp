#include "quillet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "edit_cases.h"

namespace quillet {
namespace {

// Emptiness is about white space, not length: six ASCII blanks have length 6 and still count as
// empty, while U+200B does not. The row with a NUL passes its length explicitly, because a view
// built from the bare literal would stop after "a".
TEST(ConstructionTest, RendersTheOriginalAndCountsBytes) {
  const struct {
    std::string_view text;
    std::uint64_t length;
    bool empty;
  } cases[] = {
      {"", 0, true},
      {"abc", 3, false},
      {"\xC3\xA9", 2, false},  // é: a count of bytes, not characters
      {" \t\n\r\x0B\x0C", 6, true},
      {"\xC2\xA0", 2, true},       // U+00A0 is White_Space
      {"\xE3\x80\x80", 3, true},   // U+3000 too
      {"\xE2\x80\x8B", 3, false},  // U+200B is not
      {"\xEF\xBB\xBF", 3, false},  // nor U+FEFF
      {" x ", 3, false},
      {std::string_view("a\0b", 3), 3, false},
  };
  for (const auto& c : cases) {
    Quillet q{std::string(c.text)};
    EXPECT_EQ(q.render(), c.text);
    EXPECT_EQ(q.length(), c.length);
    EXPECT_EQ(q.is_empty(), c.empty) << c.text;
    expect_sound(q);
  }
}

// A text always has a first line at 0, even when it holds no bytes. A final line feed opens one
// more line, so "a\nb\n" gives 0, 2 and 4, the last being the size of the text.
TEST(ConstructionTest, LineOffsetsAndTheFirstChunk) {
  Quillet empty{""};
  EXPECT_EQ(std::vector(empty.line_offsets().begin(), empty.line_offsets().end()),
            std::vector<std::uint32_t>{0});
  // An empty text still has one chunk, covering 0 to 0 and serving as both first and last, so code
  // that starts from either end finds a valid id.
  const Chunk& only = empty.chunk(empty.first_chunk());
  EXPECT_EQ(only.start, 0u);
  EXPECT_EQ(only.end, 0u);
  EXPECT_FALSE(only.is_edited());
  EXPECT_EQ(empty.first_chunk(), empty.last_chunk());

  Quillet two_lines{"a\nb\n"};
  EXPECT_EQ(std::vector(two_lines.line_offsets().begin(), two_lines.line_offsets().end()),
            (std::vector<std::uint32_t>{0, 2, 4}));
}

// Texts added to the whole object enclose those attached to chunks, whatever the call order: in
// the last row "A" is prepended last and still comes out in front of everything.
TEST(IntroOutroTest, AppendAndPrependStandOutsideEverything) {
  run_cases({
      {"append in call order", "x", {append("a"), append("b")}, "xab"},
      {"prepend in front", "x", {prepend("a"), prepend("b")}, "bax"},
      {"appended empty text", "\xC3\xA9", {append("")}, "\xC3\xA9"},
      {"object intro before chunk outro at 0",
       "abc",
       {prepend_left(0, "X"), prepend("P")},
       "PXabc"},
      {"chunk texts inside object texts",
       "abc",
       {append("Z"), append_right(1, "r"), append_left(1, "l"), prepend("A")},
       "AalrbcZ"},
  });
}

TEST(InsertTest, OrderRulesAtOneOffset) {
  // Left-side texts render before right-side ones; prepends reverse call order, appends keep it.
  const std::vector<Edit> four = {append_left(3, "X"), append_right(3, "Y"), prepend_left(3, "Z"),
                                  prepend_right(3, "W")};
  // next_permutation returns false when it wraps round to sorted order, so the list must start
  // sorted for all 24 orders to be visited. Each side gets one prepend and one append, which is
  // why a single result fits them all: Z before X on the left, W before Y on the right.
  std::vector<int> order = {0, 1, 2, 3};
  do {
    std::vector<Edit> edits;
    for (int i : order) edits.push_back(four[i]);
    run_cases({{"permutation", "abcdef", edits, "abcZXWYdef"}});
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(InsertTest, FallbacksToTheObjectIntroAndOutro) {
  run_cases({
      {"left at 0 splits off an empty first chunk", "abc", {append_left(0, "X")}, "Xabc"},
      {"right at 0 after left at 0", "abc", {append_left(0, "X"), append_right(0, "Y")}, "XYabc"},
      {"right inserts at the end go to the object outro",
       "abc",
       {append_right(3, "X"), prepend_right(3, "Y")},
       "abcYX"},
      {"appendRight at the end then append", "abc", {append_right(3, "X"), append("Z")}, "abcXZ"},
      {"append then appendRight at the end", "abc", {append("Z"), append_right(3, "X")}, "abcZX"},
      {"left at the end goes to the last chunk",
       "abc",
       {append_left(3, "X"), append("Z")},
       "abcXZ"},
      {"left past the end goes to the object intro", "abc", {append_left(7, "X")}, "Xabc"},
      {"right past the end goes to the object outro", "abc", {append_right(7, "Y")}, "abcY"},
      {"empty text: left at 0 before right at 0",
       "",
       {append_right(0, "R"), append_left(0, "L"), prepend_left(5, "I")},
       "ILR"},
      {"many prepends at one offset",
       "ab",
       {prepend_right(1, "1"), prepend_right(1, "2"), prepend_right(1, "3")},
       "a321b"},
  });
  // The rendered text cannot tell where the insert is kept. This looks at the chain itself: a left
  // insert at 0 cuts off a chunk covering 0 to 0 and stores the text in that chunk's outro.
  Quillet q{"abc"};
  ASSERT_TRUE(q.append_left(0, "X"));
  const Chunk& first = q.chunk(q.first_chunk());
  EXPECT_EQ(first.start, 0u);
  EXPECT_EQ(first.end, 0u);
  EXPECT_EQ(first.outro.view(), "X");
}

TEST(OverwriteTest, RangesAndInsertsAtTheirEnds) {
  // L and R sit on either side of offset 2, M and N on either side of 4. A range from 2 to 4
  // contains R and M only, so replacing it with X gives "abLXNef", while keeping the inserts gives
  // "abLRXMNef".
  const std::vector<Edit> inserts = {append_left(2, "L"), append_right(2, "R"), append_left(4, "M"),
                                     append_right(4, "N")};
  // Copies the shared inserts before adding the final edit, so every row starts from the same four
  // and none sees another row's edit.
  auto with_inserts = [&](Edit last) {
    std::vector<Edit> edits = inserts;
    edits.push_back(std::move(last));
    return edits;
  };
  run_cases({
      {"middle", "abcdef", {overwrite(1, 4, "XY")}, "aXYef"},
      {"negative positions", "abcdef", {overwrite(-5, -2, "XY")}, "aXYef"},
      {"whole text with nothing", "abcdef", {overwrite(0, 6, "")}, ""},
      {"remove whole text", "abcdef", {remove(0, 6)}, ""},
      {"remove equal ends does nothing", "abcdef", {remove(6, 6), remove(-1, -1)}, "abcdef"},
      {"overwrite drops inner inserts", "abcdef", with_inserts(overwrite(2, 4, "X")), "abLXNef"},
      {"contentOnly keeps them", "abcdef", with_inserts(overwrite(2, 4, "X", true)), "abLRXMNef"},
      {"remove drops inner inserts", "abcdef", with_inserts(remove(2, 4)), "abLNef"},
      {"overwrite the same range again",
       "abcdef",
       {overwrite(1, 3, "X"), overwrite(1, 3, "Z")},
       "aZdef"},
      {"overwrite across an overwritten range",
       "abcdef",
       {overwrite(1, 3, "X"), overwrite(0, 6, "W")},
       "W"},
      {"overwrite inside a removed range", "abcdef", {remove(1, 3), overwrite(2, 5, "Y")}, "aYf"},
      {"insert inside a removed range", "abcd", {remove(1, 3), append_left(2, "X")}, "aXd"},
      {"inserts at the ends of an overwritten range",
       "abcd",
       {overwrite(1, 3, "Q"), append_left(3, "X"), append_right(1, "Y")},
       "aYQXd"},
      {"content set back to the original is unedited",
       "abcd",
       {overwrite(1, 3, "bc"), append_left(2, "X")},
       "abXcd"},
      {"remove then append at 0 of a removed first chunk",
       "abc",
       {remove(0, 2), append_left(0, "X")},
       "Xc"},
  });
}

// Setup edits are kept apart from the one under test because the snapshot is taken between them. A
// setup edit that fails aborts the test, as the refusal would then be judged on the wrong state.
struct FailureCase {
  std::string_view name;
  std::string_view original;
  std::vector<Edit> before;  // must succeed
  Edit failing;
  std::string_view message;
};

TEST(FailureTest, EveryFailureLeavesTextAndMapAsTheyWere) {
  const std::string_view out_of_range = "[quillet] Quillet Out of Range Error, index out of range";
  const std::string_view inside =
      "[quillet] Quillet Out of Range Error, index is inside a multi-byte character";
  const std::string_view double_split = "[quillet] Quillet Double Split Error";
  // Several rows fix which check wins. On ten bytes, remove(20, 20) is out of range although equal
  // ends otherwise do nothing. In "abcdef", -1 becomes 5, so a range from -1 to 2 starts after its
  // end. In "a" followed by a three-byte character, -1 becomes 3, which lies inside that
  // character.
  const FailureCase cases[] = {
      {"remove before the start", "abcdef", {}, remove(-7, 2), out_of_range},
      {"overwrite past the end", "abcdef", {}, overwrite(2, 7, "x"), out_of_range},
      {"range checked before equal ends", "abcdefghij", {}, remove(20, 20), out_of_range},
      {"start after end",
       "abcdef",
       {},
       remove(4, 2),
       "[quillet] Quillet Out of Range Error, Start must be greater than end."},
      {"overwrite start after end",
       "abcdef",
       {},
       overwrite(-1, 2, "x"),
       "[quillet] Quillet Out of Range Error, Start must be greater than end."},
      {"overwrite equal ends",
       "abcdef",
       {},
       overwrite(3, 3, "x"),
       "[quillet] Quillet Out of Range Error, Start and end should not be the same. Please "
       "consider "
       "using `append_(left|right)` or `prepend_(left|right)` instead"},
      {"split inside an overwritten chunk",
       "abcdef",
       {overwrite(1, 3, "X")},
       overwrite(2, 5, "Y"),
       double_split},
      {"insert inside an overwritten chunk",
       "abcd",
       {overwrite(1, 3, "Q")},
       append_left(2, "X"),
       double_split},
      // The start lies in an unedited chunk that could be cut; the end's refusal must come first.
      {"overwrite ending inside an overwritten chunk",
       "abcdef",
       {overwrite(2, 4, "XY")},
       overwrite(1, 3, "Z"),
       double_split},
      {"remove ending inside an overwritten chunk",
       "abcdef",
       {overwrite(2, 4, "XY")},
       remove(1, 3),
       double_split},
      {"insert inside a character", "a\xC3\xA9z", {}, prepend_right(2, "X"), inside},
      {"overwrite ending inside a character", "a\xE2\x82\xAC", {}, overwrite(0, -1, "X"), inside},
      {"remove starting inside a four-byte character",
       "\xF0\x9F\x98\x80",
       {},
       remove(1, 4),
       inside},
  };
  for (const FailureCase& c : cases) {
    Quillet q{std::string(c.original)};
    for (const Edit& edit : c.before) ASSERT_TRUE(edit(q)) << c.name;
    // Text alone is weak evidence that nothing changed, since a chunk cut in two still renders the
    // same bytes. The mappings are compared as well, and both snapshots must be taken after the
    // setup edits and before the failing one.
    const std::string rendered = q.render();
    const std::string mappings = q.generate_map({}).mappings;
    const Result<> failed = c.failing(q);
    ASSERT_FALSE(failed.has_value()) << c.name;
    EXPECT_EQ(failed.error().message(), c.message) << c.name;
    EXPECT_EQ(q.render(), rendered) << c.name;
    EXPECT_EQ(q.generate_map({}).mappings, mappings) << c.name;
    expect_sound(q);
  }
}

// The two-byte character fills bytes 1 and 2, so offsets 1 and 3 are its boundaries and only 2
// would be refused. An offset beyond the text, such as 9 on two bytes, falls inside no character
// and is accepted.
TEST(InsertTest, CharacterBoundariesAndOffsetsAtTheEndAreAccepted) {
  run_cases({
      {"before and after a two-byte character",
       "a\xC3\xA9z",
       {append_left(1, "["), append_right(3, "]")},
       "a[\xC3\xA9]z"},
      {"past the end is no character", "\xC3\xA9", {append_right(9, "!")}, "\xC3\xA9!"},
  });
}

// Random edit sequences keep the chain sound: links agree both ways, the pieces join to the
// original, and a failed edit never changes the rendered text.
TEST(ChainTest, RandomEditSequencesKeepTheChainSound) {
  // The two-byte and four-byte characters make some random offsets land inside a character, so
  // refusals for that reason are mixed into the sequences.
  const std::string original = "let \xC3\xA9t\xC3\xA9 = 1;\nconst \xF0\x9F\x98\x80 = [a, b];\n";
  const auto size = static_cast<std::int64_t>(original.size());
  // The fixed seed makes a failing sequence repeatable with the same standard library. The
  // distributions below may turn the same random numbers into other positions under a different
  // one.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    Quillet q{original};
    for (int step = 0; step < 40; ++step) {
      // The range reaches two past the size in both directions, so negative positions, exact ends
      // and positions out of range all turn up. Nothing orders a and b, so reversed and equal
      // ranges occur too.
      const std::int64_t a =
          std::uniform_int_distribution<std::int64_t>(-size - 2, size + 2)(random);
      const std::int64_t b =
          std::uniform_int_distribution<std::int64_t>(-size - 2, size + 2)(random);
      // Insert offsets are unsigned, so a negative draw is raised to 0 before the cast; it would
      // otherwise wrap to a huge offset. About half of the draws therefore hit offset 0, where the
      // first chunk is split.
      const auto at = static_cast<std::uint32_t>(std::max<std::int64_t>(a, 0));
      const std::string before = q.render();
      Result<> done;
      switch (random() % 6) {
        case 0:
          done = q.append_left(at, "<");
          break;
        case 1:
          done = q.append_right(at, ">");
          break;
        case 2:
          done = q.prepend_left(at, "(");
          break;
        case 3:
          done = q.prepend_right(at, ")");
          break;
        case 4:
          done = q.overwrite(a, b, "#", {random() % 2 == 0});
          break;
        default:
          done = q.remove(a, b);
          break;
      }
      // A refused edit is a normal outcome here, not a test failure. It only has to leave the text
      // unchanged, whereas the chain must be sound after every step, refused or not.
      if (!done) {
        ASSERT_EQ(q.render(), before);
      }
      const std::optional<std::string> broken = q.check_invariants();
      ASSERT_FALSE(broken.has_value()) << *broken;
    }
    // Reads each chunk's slice of the original, not its current content, so overwritten and
    // removed chunks count as well. Any gap, overlap or wrong order between chunks would make the
    // joined text differ.
    std::string joined;
    for (ChunkId id = q.first_chunk(); id != kNoChunk; id = q.chunk(id).next) {
      joined += q.chunk(id).original(q.original());
    }
    EXPECT_EQ(joined, original);
    // Following next from the front and previous from the back must visit the same ids. Comparing
    // whole lists also catches a chunk that is linked in one direction only.
    std::vector<ChunkId> forward, backward;
    for (ChunkId id = q.first_chunk(); id != kNoChunk; id = q.chunk(id).next) forward.push_back(id);
    for (ChunkId id = q.last_chunk(); id != kNoChunk; id = q.chunk(id).previous)
      backward.push_back(id);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
  }
}

// The same edits in source order and shuffled must give the same object, before and after the
// first walk lays the shuffled chain out in order, and edits after it must find their chunks
// and contents under the new numbers: the rewrites make the store compact, which finds each
// content's chunk by the number its record holds. The shuffled edits also lay the chain out
// whenever they fill the arena, some right before the two cuts of a range, whose first chunk
// must then be found under its new number.
TEST(ChainTest, LayingOutAShuffledChainChangesNoResult) {
  // Each triple of bytes is edited on its own, so the order of the triples does not matter.
  constexpr std::uint32_t kTriples = 24000;
  const std::string original(3 * kTriples, 'x');
  std::vector<std::uint32_t> order(kTriples);
  for (std::uint32_t k = 0; k < kTriples; ++k) order[k] = k;
  std::vector<std::uint32_t> shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  Quillet in_order{original};
  Quillet mixed{original};
  const auto edit = [](Quillet& q, const std::vector<std::uint32_t>& pairs, int round) {
    for (const std::uint32_t k : pairs) {
      ASSERT_TRUE(q.append_right(3 * k, k % 2 == 0 ? "<" : "a longer insert, on the heap"));
      // After the first round only half of the contents are rewritten: the others keep the
      // records made before the lay-out.
      if (k % 3 == 0 && (round == 1 || k % 2 == 0)) {
        ASSERT_TRUE(q.overwrite(3 * k, 3 * k + 1, std::string(round + k % 4, 'o'), {true}));
      }
      if (k % 5 == 0) {
        ASSERT_TRUE(q.remove(3 * k + 1, 3 * k + 2));
      }
    }
  };
  SourceMapOptions hires;
  hires.resolution = Resolution::kCharacters;
  const auto expect_same = [&] {
    expect_sound(mixed);
    EXPECT_EQ(mixed.length(), in_order.length());
    EXPECT_EQ(mixed.render(), in_order.render());
    EXPECT_EQ(mixed.is_empty(), in_order.is_empty());
    EXPECT_EQ(mixed.generate_map(hires).mappings, in_order.generate_map(hires).mappings);
    expect_sound(mixed);
  };
  edit(in_order, order, 1);
  edit(mixed, shuffled, 1);
  expect_sound(mixed);
  expect_same();
  // Laid out: the chain runs through the arena from front to back.
  EXPECT_EQ(mixed.first_chunk(), 0u);
  for (ChunkId id = mixed.first_chunk(); mixed.chunk(id).next != kNoChunk; ++id) {
    ASSERT_EQ(mixed.chunk(id).next, id + 1);
  }
  for (int round = 2; round <= 8; ++round) {
    edit(in_order, order, round);
    edit(mixed, shuffled, round);
    expect_same();
  }
}

TEST(OverwriteTest, RewritingContentsAgainAndAgainKeepsTheirStoreCompact) {
  // Each round writes every range a longer text than before, so each overwrite leaves the old
  // record unused; removals mix in. The contents must survive the moves into fresh stores, and
  // no overwrite may leave the store holding more unused bytes than it allows.
  const std::string original(400, 'x');
  Quillet q{original};
  // Holds what each four-byte range should render now. It is updated beside each edit, so the
  // final comparison needs no knowledge of how the contents are stored.
  std::vector<std::string> expected(100, "xxxx");
  for (int round = 1; round <= 60; ++round) {
    for (std::uint32_t range = 0; range < expected.size(); ++range) {
      const std::uint32_t start = 4 * range;
      // The removed ranges shift by one each round: range 6 goes in round 1, range 5 in round 2. A
      // range removed once is overwritten again in the next round, so contents are also written to
      // chunks that had just been emptied.
      if ((range + round) % 7 == 0) {
        ASSERT_TRUE(q.remove(start, start + 4));
        expected[range].clear();
      } else {
        expected[range] = std::string(round + range % 5, static_cast<char>('a' + range % 26));
        ASSERT_TRUE(q.overwrite(start, start + 4, expected[range], {}));
        ASSERT_FALSE(q.contents().wasteful());
      }
    }
  }
  std::string rendered;
  for (const std::string& text : expected) rendered += text;
  EXPECT_EQ(q.render(), rendered);
  expect_sound(q);
}

TEST(ChainTest, ReleasingALongChainKeepsTheStackFlat) {
  std::string original(1'000'000, 'x');
  Quillet q{original};
  // The empty inserts add no text; they are there to cut the chunk at every inner offset, leaving
  // about a million one-byte chunks. The release under test happens when q goes out of scope,
  // where one nested call per chunk could exhaust the stack.
  for (std::uint32_t at = 1; at < original.size(); ++at) ASSERT_TRUE(q.append_left(at, ""));
  EXPECT_EQ(q.render(), original);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Leaving the pattern out is different from passing an empty one: without a pattern white space is
// trimmed, while "" matches at every character and removes everything.
Edit trim_start(std::optional<std::string_view> pattern = std::nullopt) {
  return [=](Quillet& q) { return q.trim_start(pattern); };
}
Edit trim_end(std::optional<std::string_view> pattern = std::nullopt) {
  return [=](Quillet& q) { return q.trim_end(pattern); };
}
Edit trim(std::optional<std::string_view> pattern = std::nullopt) {
  return [=](Quillet& q) { return q.trim(pattern); };
}
Edit trim_lines() {
  return [](Quillet& q) { return q.trim_lines(); };
}

// Contents nothing can reach any more are given back once they outweigh what is in use, after
// every edit that gives contents up, not only after an overwrite.
TEST(OverwriteTest, UnreachableContentsAreGivenBackAfterEveryEditThatDropsThem) {
  const std::string large(1 << 20, 'L');
  // The trim rows use the pattern "[ L]", which covers both the blanks and the letters, so the
  // whole large content goes and the walk then stops at "kept".
  const std::string padded = "  " + large + "  ";
  const struct {
    std::string_view name;
    std::string_view replacement;
    std::int64_t at;  // the large content replaces [at, at + 2), a short one the other edge
    Edit drop;
  } cases[] = {
      {"remove", large, 0, remove(0, 2)},       {"overwrite", large, 0, overwrite(0, 2, "y")},
      {"trim", padded, 6, trim("[ L]")},        {"trimStart", padded, 0, trim_start("[ L]")},
      {"trimEnd", padded, 6, trim_end("[ L]")},
  };
  for (const auto& c : cases) {
    Quillet q{"ab    cd"};
    // Mirrors the position to reach the opposite edge: with at = 0 the short content replaces 6 to
    // 8, with at = 6 it replaces 0 to 2.
    ASSERT_TRUE(q.overwrite(6 - c.at, 8 - c.at, "kept", {}));
    ASSERT_TRUE(q.overwrite(c.at, c.at + 2, c.replacement, {}));
    // Makes sure that the megabyte really is in the store first; otherwise the upper bound after
    // the drop would prove nothing. That bound of 64 KiB leaves room for small allocations but not
    // for the large content.
    ASSERT_GE(q.contents().allocated_bytes(), large.size()) << c.name;
    ASSERT_TRUE(c.drop(q)) << c.name;
    EXPECT_LT(q.contents().allocated_bytes(), std::size_t{64} << 10) << c.name;
    EXPECT_NE(q.render().find("kept"), std::string::npos) << c.name;
    expect_sound(q);
  }
}

// The estimate a host is told follows what the object holds, as it grows and as edits give
// texts up, without a walk over the chunks.
TEST(HeldBytesTest, FollowsTheTextsAndContentsTheObjectHolds) {
  const std::string megabyte(1 << 20, 'm');
  Quillet q{std::string(1000, 'x')};
  const std::size_t bare = q.held_bytes();
  EXPECT_GE(bare, 1000u);
  // The rows share one object, so their order counts. The first leaves 5 to 15 empty, which lets
  // the second insert at 10, and the third removes the whole original, so the trims after it meet
  // nothing but the megabyte in the outro or intro.
  const struct {
    std::string_view name;
    Edit grow;
    Edit drop;
  } cases[] = {
      {"positional inserts, then an overwrite", append_left(10, megabyte), overwrite(5, 15, "")},
      {"inserts, then a removal", prepend_right(10, megabyte), remove(10, 20)},
      {"an overwrite, then a removal", overwrite(20, 30, megabyte), remove(0, 1000)},
      {"the object's outro, then a trim", append(megabyte), trim("m")},
      {"the object's intro, then a trim", prepend(megabyte), trim_start("m")},
  };
  // Every row is measured against the size taken before any edit, not against the previous row, so
  // memory that is left behind cannot build up unnoticed from row to row.
  for (const auto& c : cases) {
    ASSERT_TRUE(c.grow(q)) << c.name;
    EXPECT_GE(q.held_bytes(), bare + megabyte.size()) << c.name;
    ASSERT_TRUE(c.drop(q)) << c.name;
    EXPECT_LT(q.held_bytes(), bare + (std::size_t{64} << 10)) << c.name;
  }
}

// The line offsets are found by the first map and held from then on.
TEST(HeldBytesTest, CountsTheLineOffsetsOnceFound) {
  const Quillet q{std::string(100'000, '\n')};
  // Must be read before line_offsets(), whose first call adds the offsets to what the object
  // holds, even though the object is const. With 100,001 offsets of four bytes, the estimate has
  // to grow by at least 400,004.
  const std::size_t before = q.held_bytes();
  EXPECT_EQ(q.line_offsets().size(), 100'001u);
  EXPECT_GE(q.held_bytes(), before + 100'001 * sizeof(std::uint32_t));
  // In the Base64 VLQ of source maps A is 0 and C is 1, so "AACA" means same column, same source,
  // next source line. The 100,000 line feeds give one segment each, and the empty line after the
  // last gives none.
  std::string mappings = "AAAA";
  for (int line = 1; line < 100'000; ++line) mappings += ";AACA";
  EXPECT_EQ(q.generate_map({}).mappings, mappings);
}

TEST(TrimTest, WalksFromTheEdgesInwardsAndStopsAtKeptText) {
  run_cases({
      {"start", "  abc  ", {trim_start()}, "abc  "},
      {"end", "  abc  ", {trim_end()}, "  abc"},
      {"both", "  abc  ", {trim()}, "abc"},
      {"an intro that keeps text stops the walk", "  x", {prepend(" y"), trim_start()}, "y  x"},
      {"the outro after an emptied last chunk", "   ", {append("  z"), trim_start()}, "z"},
      {"the intro before an emptied first chunk", "   ", {prepend("z  "), trim_end()}, "z"},
      {"across chunks and their inserts",
       "ab  cd",
       {append_left(2, " \n"), append_right(4, "\t"), overwrite(0, 2, " "), overwrite(4, 6, " "),
        trim()},
       ""},
      {"inner chunks keep their blanks", " a b ", {append_left(2, " "), trim()}, "a  b"},
      // Former bugs: an emptied content at the far edge let the walk on to the object's text,
      // though the chunk's own intro or outro still kept text before it.
      {"an emptied last chunk's intro that keeps text stops the walk",
       "ab",
       {remove(0, 2), append_right(0, "x "), append(" y"), trim_start()},
       "x  y"},
      {"an emptied first chunk's outro that keeps text stops the walk",
       "",
       {append_left(0, "\n;x"), prepend("/\n"), trim_end()},
       "/\n\n;x"},
      {"trimLines removes line feeds only", "\n\nabc\n", {trim_lines()}, "abc"},
      {"a carriage return stays", "\r\nabc", {trim_lines()}, "\r\nabc"},
      {"non-ASCII white space goes whole", "\xC2\xA0\xE3\x80\x80x", {trim_start()}, "x"},
      {"the empty pattern removes everything", "abc", {trim("")}, ""},
      {"a class pattern at the start", "abcba", {trim_start("[ab]")}, "cba"},
      {"a class pattern at the end", "abcba", {trim_end("[ab]")}, "abc"},
      {"a pattern of two characters removes none", "abcba", {trim("ab")}, "abcba"},
      {"a bad pattern on texts that are all empty is never compiled", "", {trim("(")}, ""},
  });
}

TEST(TrimTest, PatternFailuresChangeNothing) {
  const struct {
    std::string_view pattern;
    std::string_view message;
  } cases[] = {
      {"(", "[quillet] Regex Syntax Error"},
      {"\\pL{1000}", "[quillet] Regex Compiled Too Big"},
  };
  for (const auto& c : cases) {
    Quillet q{"  abc  "};
    // The empty insert adds no text but cuts the chunk at 2, so the failed trim is checked on a
    // chain of more than one chunk.
    ASSERT_TRUE(q.prepend_right(2, ""));
    const Result<> failed = q.trim(c.pattern);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message(), c.message);
    EXPECT_EQ(q.render(), "  abc  ");
    expect_sound(q);
  }
  // A trimmed first chunk cut at 0 is an edited chunk being split: refused as such.
  Quillet trimmed{"  ab"};
  ASSERT_TRUE(trimmed.trim_start(std::nullopt));
  // A first chunk emptied by remove(0, 2) does accept an insert at 0, since no content is left to
  // divide. Here the trimmed chunk still holds "ab", so the cut is refused.
  EXPECT_EQ(trimmed.append_left(0, "X").error().message(), "[quillet] Quillet Double Split Error");
}

// has_changed follows the marks edits leave, not a comparison of texts: edits that leave none
// keep it false, and an edit that comes back to the original's text by other means counts.
TEST(HasChangedTest, TellsWhetherAnEditLeftAMark) {
  const struct {
    std::string_view name;
    std::vector<Edit> edits;
    bool changed;
  } cases[] = {
      {"no edit", {}, false},
      {"empty inserts", {append(""), prepend(""), append_left(2, ""), prepend_right(5, "")}, false},
      {"an overwrite with the same text", {overwrite(1, 4, "bcd")}, false},
      {"an empty removal", {remove(2, 2)}, false},
      {"a trim that finds nothing", {trim()}, false},
      {"a move to where it is", {move(0, 2, 2)}, false},
      {"a move back", {move(0, 2, 6), move(0, 2, 0)}, false},
      {"an insert", {append_left(3, "x")}, true},
      {"an append", {append("x")}, true},
      {"an overwrite", {overwrite(1, 4, "X")}, true},
      {"a removal", {remove(1, 2)}, true},
      {"a move", {move(0, 2, 6)}, true},
      {"a trim of what was inserted", {prepend(" "), trim()}, false},
      {"a trim of the original", {overwrite(0, 1, " "), trim()}, true},
      {"a removal cut again", {remove(0, 4), append_left(2, "")}, true},
      {"an overwrite with the same text across a cut",
       {append_left(2, ""), overwrite(1, 4, "bcd")},
       true},
  };
  for (const auto& c : cases) {
    Quillet q{"abcdef"};
    for (const Edit& edit : c.edits) ASSERT_TRUE(edit(q)) << c.name;
    EXPECT_EQ(q.has_changed(), c.changed) << c.name;
    expect_sound(q);
  }
}

}  // namespace
}  // namespace quillet
