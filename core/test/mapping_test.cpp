/*
 * Checks the source maps a Quillet generates against tables of expected segments, and against
 * plain character-by-character walks over random texts. The tables hold segments as differences,
 * as the map stores them; nested() splits the flat list into lines and absolute() sums the
 * differences where a test needs positions. Most tables run their edits through edited() and then
 * call expect_same_mappings, which holds the encoded and the numbered map to the decoded one. The
 * cursor that turns byte offsets into lines and columns is also tested by itself. The random
 * generators have fixed seeds, so a failing round fails again on the next run.
 */
#include "mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quillet.h"
#include "utf8.h"

namespace quillet {
namespace {

using Edit = std::function<Result<>(Quillet&)>;
using Numbers = std::array<std::int64_t, 4>;
using Lines = std::vector<std::vector<Numbers>>;

// Each entry of line_ends is the count of segments up to the end of that line, so a line's
// segments run from the previous entry to its own. Ends of 1, 1, 2 give a line with one segment,
// an empty line and another line with one. A segment's name is left out here.
Lines nested(const SegmentLines& flat) {
  Lines lines;
  std::size_t begin = 0;
  for (const std::size_t end : flat.line_ends) {
    auto& line = lines.emplace_back();
    for (std::size_t i = begin; i < end; ++i) {
      const Segment& s = flat.segments[i];
      line.push_back({s.generated_column, s.source_index, s.original_line, s.original_column});
    }
    begin = end;
  }
  return lines;
}

// Undoes the relative form, to check positions rather than differences.
Lines absolute(const Lines& relative) {
  Lines lines = relative;
  Numbers previous{};
  for (auto& line : lines) {
    previous[0] = 0;
    for (Numbers& segment : line) {
      // The assignment runs from right to left: the difference is added to the running sum first,
      // and the sum then replaces the difference in the segment.
      for (std::size_t n = 0; n < 4; ++n) segment[n] = previous[n] += segment[n];
    }
  }
  return lines;
}

// Applies the edits in order and reports one that fails under the test that called it. EXPECT is
// needed here, since a fatal ASSERT returns without a value and would not compile in a function
// that returns a Quillet.
Quillet edited(std::string_view original, const std::vector<Edit>& edits) {
  Quillet q{std::string(original)};
  for (const Edit& edit : edits) {
    const Result<> done = edit(q);
    EXPECT_TRUE(done.has_value()) << done.error().message();
  }
  return q;
}

SourceMapOptions options_at(Resolution resolution) {
  SourceMapOptions options;
  options.resolution = resolution;
  return options;
}

SourceMapOptions hires_options() { return options_at(Resolution::kCharacters); }

// The tables' hires flag chooses between these two; kBoundaries has tests of its own that set it
// directly.
Resolution resolution_of(bool hires) {
  return hires ? Resolution::kCharacters : Resolution::kLines;
}

// The decoded map's segments as SegmentNumbers lists them: absolute, five numbers each, then
// the cumulative count of each line and the number of lines.
std::vector<std::int32_t> numbers_of(const DecodedMap& map) {
  const SegmentLines& lines = map.mappings;
  // A map without line entries still counts as one line in the numbered form: no segments up to
  // its end, then a line count of 1.
  if (lines.line_ends.empty()) return {0, 1};
  std::vector<std::int32_t> numbers;
  std::array<std::int64_t, 5> sum{};
  std::size_t begin = 0;
  for (const std::size_t end : lines.line_ends) {
    sum[0] = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const Segment& s = lines.segments[i];
      sum[0] += s.generated_column;
      sum[1] += s.source_index;
      sum[2] += s.original_line;
      sum[3] += s.original_column;
      // A name is stored as the difference from the last segment that had one, so segments without
      // a name leave the sum as it is. They are listed with -1, which no index can be. Name
      // differences of 0, none, 1, none are listed as 0, -1, 1, -1.
      if (s.has_name()) sum[4] += s.name;
      for (std::size_t n = 0; n < 4; ++n) numbers.push_back(static_cast<std::int32_t>(sum[n]));
      numbers.push_back(s.has_name() ? static_cast<std::int32_t>(sum[4]) : -1);
    }
    begin = end;
  }
  // The line ends follow the segments unchanged, as they are cumulative already. The unedited
  // "a\nb" without hires gives 0, 0, 0, 0, -1 and 0, 0, 1, 0, -1 for its two segments, then the
  // ends 1 and 2, then 2 for the lines: 13 numbers.
  for (const std::size_t end : lines.line_ends) numbers.push_back(static_cast<std::int32_t>(end));
  numbers.push_back(static_cast<std::int32_t>(lines.line_ends.size()));
  return numbers;
}

// The source map is encoded during the walk, and the numbered map made during it too; both must
// say what the decoded map says.
void expect_same_mappings(const Quillet& q, const SourceMapOptions& options) {
  const DecodedMap decoded = q.generate_decoded_map(options);
  EXPECT_EQ(q.generate_numbered_map(options).mappings, numbers_of(decoded));
  EXPECT_EQ(q.generate_map(options).mappings, encode_source_map(decoded).mappings);
}

// One row of a mapping table. Each inner list of mappings is a generated line, and an empty one is
// a line without segments. The generated column counts from the segment before it on the same
// line, the other numbers from the segment before it in the whole map.
struct MappingCase {
  std::string_view name;
  std::string_view original;
  std::vector<Edit> edits;
  bool hires;
  Lines mappings;  // relative
};

TEST(GenerateDecodedMapTest, MappingsOfEachEditShape) {
  const MappingCase cases[] = {
      {"unedited", "abc", {}, false, {{{0, 0, 0, 0}}}},
      {"unedited, hires", "abc", {}, true, {{{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}}}},
      {"two lines", "ab\ncd", {}, false, {{{0, 0, 0, 0}}, {{0, 0, 1, 0}}}},
      {"line feed has a segment with hires",
       "a\nb",
       {},
       true,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}}, {{0, 0, 1, -1}}}},
      {"line-start line feeds each get one",
       "a\n\nb",
       {},
       false,
       {{{0, 0, 0, 0}}, {{0, 0, 1, 0}}, {{0, 0, 1, 0}}}},
      {"empty original", "", {}, false, {}},
      {"empty original, hires", "", {}, true, {}},
      {"intro with a line feed",
       "abc",
       {[](Quillet& q) -> Result<> {
         q.prepend("x\n");
         return {};
       }},
       false,
       {{}, {{0, 0, 0, 0}}}},
      {"each chunk gets a segment at its start",
       "abc",
       {[](Quillet& q) { return q.overwrite(1, 2, "X", {}); }},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}}}},
      {"content equal to the original is unedited",
       "abc",
       {[](Quillet& q) { return q.overwrite(0, 2, "ab", {}); }},
       true,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}}}},
      {"edited content gets one segment whatever hires says",
       "abc",
       {[](Quillet& q) { return q.overwrite(0, 2, "XY", {}); }},
       true,
       {{{0, 0, 0, 0}, {2, 0, 0, 2}}}},
      {"removed chunk makes no segment",
       "ab",
       {[](Quillet& q) { return q.remove(0, 1); }},
       false,
       {{{0, 0, 0, 1}}}},
      {"empty line of edited content",
       "xyz",
       {[](Quillet& q) { return q.overwrite(0, 3, "a\n\nb", {}); }},
       false,
       {{{0, 0, 0, 0}}, {}, {{0, 0, 0, 0}}}},
      {"trailing line feed of the original adds no entry", "a\n", {}, false, {{{0, 0, 0, 0}}}},
      {"lines of a chunk begun mid-line, an empty one among them, up to a line feed",
       "ab\ncd\n\nef\ngh",
       {[](Quillet& q) { return q.overwrite(0, 1, "X", {}); },
        [](Quillet& q) { return q.append_left(10, "Y"); }},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}},
        {{0, 0, 1, -1}},
        {{0, 0, 1, 0}},
        {{0, 0, 1, 0}},
        {{1, 0, 1, 0}}}},
      {"outro line feed adds an empty entry",
       "a\n",
       {[](Quillet& q) -> Result<> {
         // The text renders as "a\n\n". The row for "a\n" above shows that the original's own line
         // feed adds no entry, so the empty one here comes from the outro.
         q.append("\n");
         return {};
       }},
       false,
       {{{0, 0, 0, 0}}, {}}},
      {"trailing line feeds of edited content add no entry",
       "ab",
       {[](Quillet& q) { return q.overwrite(1, 2, "B\n\n", {}); }},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}}}},
      {"both lines of a content point at its start",
       "ab\ncd",
       {[](Quillet& q) { return q.overwrite(4, 5, "D\nE", {}); }},
       false,
       {{{0, 0, 0, 0}}, {{0, 0, 1, 0}, {1, 0, 0, 1}}, {{0, 0, 0, 0}}}},
      {"a content spanning lines moves the next chunk's original line",
       "ab\ncd\nef",
       {[](Quillet& q) { return q.overwrite(1, 7, "Z", {}); }},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 2, 0}}}},
      // What a trim keeps of the original maps as the original from where it now starts.
      {"trimmed text maps line by line",
       "\nconst a = 1;\nconst b = 2;\n",
       {[](Quillet& q) { return q.trim(std::nullopt); }},
       false,
       {{{0, 0, 1, 0}}, {{0, 0, 1, 0}}}},
      {"trimmed text maps character by character with hires",
       "  ab\nc ",
       {[](Quillet& q) { return q.trim(std::nullopt); }},
       true,
       {{{0, 0, 0, 2}, {1, 0, 0, 1}, {1, 0, 0, 1}}, {{0, 0, 1, -4}}}},
      {"a trimmed chunk after an insert starts where its kept text does",
       "  ab",
       {[](Quillet& q) { return q.append_left(1, ""); },
        [](Quillet& q) { return q.trim_start(std::nullopt); }},
       true,
       {{{0, 0, 0, 2}, {1, 0, 0, 1}}}},
      {"a trimmed replacement still maps to its chunk's start",
       "abc",
       {[](Quillet& q) { return q.overwrite(1, 3, " X\nY ", {}); },
        [](Quillet& q) { return q.trim(std::nullopt); }},
       true,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}}, {{0, 0, 0, 0}}}},
      {"inserted line feed between chunks",
       "ab",
       {[](Quillet& q) { return q.append_left(1, "\n"); }},
       false,
       {{{0, 0, 0, 0}}, {{0, 0, 0, 1}}}},

      // Columns count UTF-16 code units.
      {"two-byte character, hires", "\xC3\xA9x", {}, true, {{{0, 0, 0, 0}, {1, 0, 0, 1}}}},
      {"two-byte character, chunk boundary before the next one",
       "\xC3\xA9x",
       {[](Quillet& q) { return q.append_left(2, ""); }},
       true,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}}}},
      {"two-byte character, chunk boundary, no hires",
       "\xC3\xA9x",
       {[](Quillet& q) { return q.append_left(2, ""); }},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}}}},
      {"three-byte character counts one",
       "\xE4\xB8\xADx",
       {[](Quillet& q) { return q.append_left(3, ""); }},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}}}},
      {"emoji counts two", "\xF0\x9F\x98\x80x", {}, true, {{{0, 0, 0, 0}, {2, 0, 0, 2}}}},
      {"emoji counts two at a chunk boundary",
       "\xF0\x9F\x98\x80x",
       {[](Quillet& q) { return q.append_left(4, ""); }},
       false,
       {{{0, 0, 0, 0}, {2, 0, 0, 2}}}},
      {"inserted two-byte character moves the generated column by one",
       "ab",
       {[](Quillet& q) { return q.append_left(1, "\xC3\xA9"); }},
       false,
       {{{0, 0, 0, 0}, {2, 0, 0, 1}}}},
      {"inserted emoji in an intro moves it by two",
       "ab",
       {[](Quillet& q) -> Result<> {
         // Four bytes of UTF-8 but two UTF-16 units: "a" moves to generated column 2, and its
         // original column stays 0. Counting bytes would give 4, counting characters 1.
         q.prepend("\xF0\x9F\x98\x80");
         return {};
       }},
       false,
       {{{2, 0, 0, 0}}}},
      {"edited content is counted in UTF-16 too",
       "abc",
       {[](Quillet& q) { return q.overwrite(0, 1, "\xC3\xA9\xF0\x9F\x98\x80", {}); }},
       false,
       {{{0, 0, 0, 0}, {3, 0, 0, 1}}}},
      {"column restarts on a new original line",
       "\xC3\xA9\n\xC3\xA9x",
       {[](Quillet& q) { return q.append_left(5, ""); }},
       false,
       {{{0, 0, 0, 0}}, {{0, 0, 1, 0}, {1, 0, 0, 1}}}},
      {"chunk starting a line after non-ASCII text",
       "\xC3\xA9\nx",
       {[](Quillet& q) { return q.append_left(3, ""); }},
       false,
       {{{0, 0, 0, 0}}, {{0, 0, 1, 0}}}},
      {"removed non-ASCII text before a chunk",
       "\xC3\xA9\xC3\xA9x",
       {[](Quillet& q) { return q.remove(0, 4); }},
       true,
       {{{0, 0, 0, 2}}}},
  };
  for (const MappingCase& c : cases) {
    const Quillet q = edited(c.original, c.edits);
    const SourceMapOptions options = options_at(resolution_of(c.hires));
    EXPECT_EQ(nested(q.generate_decoded_map(options).mappings), c.mappings) << c.name;
    expect_same_mappings(q, options);
  }
}

TEST(GenerateDecodedMapTest, BoundariesStartAtWordsOperatorRunsAndDelimitersButNotBlanks) {
  // In "foo(bar, baz);" segments start at columns 0, 3, 4, 7, 9, 12 and 13: at each word and each
  // delimiter, with the blank at 8 passed over. Their differences are the second numbers of the
  // row: 0, 3, 1, 3, 2, 3, 1. In "a=>b===c" an operator run gets one segment however long it is,
  // so "===" at 4 is followed by "c" at 7.
  const MappingCase cases[] = {
      {"words and each delimiter",
       "foo(bar, baz);",
       {},
       false,
       {{{0, 0, 0, 0},
         {3, 0, 0, 3},
         {1, 0, 0, 1},
         {3, 0, 0, 3},
         {2, 0, 0, 2},
         {3, 0, 0, 3},
         {1, 0, 0, 1}}}},
      {"runs of operators",
       "a=>b===c",
       {},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {1, 0, 0, 1}, {3, 0, 0, 3}}}},
      {"indented line", "a\n  b", {}, false, {{{0, 0, 0, 0}}, {{2, 0, 1, 2}}}},
      {"non-ASCII characters are word characters, counted in UTF-16 units",
       "\xC3\xA9+\xF0\x9F\x98\x80x-",
       {},
       false,
       {{{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}, {3, 0, 0, 3}}}},
      {"a piece split inside a word gets one at its start",
       "abcd",
       {[](Quillet& q) { return q.append_left(2, "X"); }},
       false,
       {{{0, 0, 0, 0}, {3, 0, 0, 2}}}},
      {"a piece starting with a blank gets one at its start",
       "a b",
       {[](Quillet& q) { return q.overwrite(0, 1, "XY", {}); }},
       false,
       {{{0, 0, 0, 0}, {2, 0, 0, 1}, {1, 0, 0, 1}}}},
      {"a piece starting with a line feed gets one at it",
       "a\nb",
       {[](Quillet& q) { return q.append_left(1, "X"); }},
       false,
       {{{0, 0, 0, 0}, {2, 0, 0, 1}}, {{0, 0, 1, -1}}}},
  };
  for (const MappingCase& c : cases) {
    const Quillet q = edited(c.original, c.edits);
    // The rows' hires flag is not read in this test; all of them run at kBoundaries.
    const SourceMapOptions options = options_at(Resolution::kBoundaries);
    EXPECT_EQ(nested(q.generate_decoded_map(options).mappings), c.mappings) << c.name;
    expect_same_mappings(q, options);
  }
}

// Long texts are read 64 ASCII bytes at a time: the places found must be those of a plain walk
// character by character, wherever the blocks, the pieces and the non-ASCII characters fall.
TEST(GenerateDecodedMapTest, BoundariesOfLongTextsAreThoseOfAPlainWalk) {
  // Tokens are joined without separators, so neighbours of one kind merge: "foo" before "x1" is a
  // single word, and "==" before "=>" a single run of operators. The multi-byte tokens shift the
  // columns away from the byte offsets.
  const std::string_view tokens[] = {"foo",  " ",  "  ", "(",  ");",       "\n",
                                     "\t",   "x1", "$_", "==", "\xC3\xA9", "\xF0\x9F\x98\x80",
                                     "\r\n", "9",  "\"", "`'", "=>"};
  // 0 word, 1 blank, 2 operator, 3 delimiter.
  const auto run_of = [](unsigned char c) {
    // The bytes after the first of a multi-byte character are also 0x80 or more, so they count as
    // word bytes too and cannot start a new run inside the character.
    if (c >= 0x80 || std::isalnum(c) || c == '_' || c == '$') return 0;
    const auto in = [c](std::string_view set) {
      return set.find(static_cast<char>(c)) != set.npos;
    };
    return in(" \t\n\v\f\r") ? 1 : in("()[]{};,\"'`") ? 3 : 2;
  };
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    std::string original;
    // Even rounds stay pure ASCII and odd ones mix in longer characters, so both kinds of text are
    // read over some thirty blocks of 64 bytes.
    const bool ascii = round % 2 == 0;
    while (original.size() < 2000) {
      const std::string_view token = tokens[random() % std::size(tokens)];
      if (!ascii || static_cast<unsigned char>(token[0]) < 0x80) original += token;
    }
    Quillet q{original};
    std::vector<bool> piece_starts(original.size(), false);
    // The first piece gets a segment at its start even if the text opens with a blank, which the
    // run rule alone would pass over.
    piece_starts[0] = true;
    for (int e = 0; e < 5; ++e) {
      std::uint32_t at = random() % original.size();
      while (!utf8::is_boundary(original, at)) --at;
      // The inserted "X" has no place in the original and so adds nothing to the expected list;
      // what it does is cut the text, so that a new piece starts at this offset.
      ASSERT_TRUE(q.append_left(at, "X"));
      piece_starts[at] = true;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    std::int64_t line = 0;
    std::int64_t column = 0;
    // Starting as if after a blank, which lets a word or an operator at the very beginning open a
    // run.
    int previous = 1;
    for (std::size_t i = 0; i < original.size(); ++i) {
      const auto c = static_cast<unsigned char>(original[i]);
      const int run = run_of(c);
      // A piece start gets a position whatever stands there, and so does each delimiter, even next
      // to another: ");" gives two. A word or an operator gets one where the kind changes. Blanks
      // get none of their own but do end a run, so both words of "foo foo" are listed.
      if (piece_starts[i] || run == 3 || (run != 1 && run != previous)) {
        expected.emplace_back(line, column);
      }
      previous = run;
      // The position moves on after the byte has been listed, so a line feed belongs to the line
      // it ends. A longer character adds its units at its first byte and nothing at the rest: an
      // emoji adds 2 once, not four times.
      if (c == '\n') {
        ++line;
        column = 0;
      } else if (!utf8::is_continuation(c)) {
        column += utf8::utf16_units(utf8::sequence_length(c));
      }
    }
    const SourceMapOptions options = options_at(Resolution::kBoundaries);
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    for (const auto& segments : absolute(nested(q.generate_decoded_map(options).mappings))) {
      // Just the original line and column are compared: the generated columns are shifted by the
      // inserted "X"s, which the plain walk does not follow.
      for (const Numbers& s : segments) found.emplace_back(s[2], s[3]);
    }
    EXPECT_EQ(found, expected) << "round " << round;
    expect_same_mappings(q, options);
  }
}

TEST(GenerateMapTest, StoredNamesAreTheReplacedTextsInOrderOfUse) {
  // The second flag stores the replaced text as a name. With {} the same overwrite stores none,
  // and it also drops the name a former one had stored, as the later rows show.
  const OverwriteOptions named{false, true};
  const struct {
    std::string_view name;
    std::vector<Edit> edits;
    std::vector<std::string> names;
    std::string_view mappings;
  } cases[] = {
      {"one name used twice",
       {[&](Quillet& q) { return q.overwrite(4, 7, "a", named); },
        [&](Quillet& q) { return q.overwrite(10, 13, "a", named); }},
       {"foo"},
       "AAAA,IAAIA,CAAG,GAAGA,CAAG"},
      {"listed in the order of the map, not of the edits",
       {[&](Quillet& q) { return q.overwrite(10, 13, "a", named); },
        [&](Quillet& q) { return q.overwrite(0, 3, "b", named); }},
       {"let", "foo"},
       "AAAAA,CAAG,OAAOC,CAAG"},
      {"the whole range's text, over several chunks",
       {[](Quillet& q) { return q.append_left(5, "X"); },
        [&](Quillet& q) { return q.overwrite(4, 7, "a", named); }},
       {"foo"},
       "AAAA,IAAIA,CAAG"},
      {"every line of the content carries it",
       {[&](Quillet& q) { return q.overwrite(4, 7, "a\nb", named); }},
       {"foo"},
       "AAAA,IAAIA;AAAAA,CAAG"},
      {"a content of line feeds alone makes no segment, so lists no name",
       {[&](Quillet& q) { return q.overwrite(4, 7, "\n", named); }},
       {},
       "AAAA;AAAO"},
      {"a later overwrite without it drops it",
       {[&](Quillet& q) { return q.overwrite(4, 7, "a", named); },
        [](Quillet& q) { return q.overwrite(4, 7, "b", {}); }},
       {},
       "AAAA,IAAI,CAAG"},
      {"an overwrite over its chunk drops it",
       {[&](Quillet& q) { return q.overwrite(4, 7, "a", named); },
        [](Quillet& q) { return q.overwrite(3, 8, "b", {}); }},
       {},
       "AAAA,GAAG,CAAK"},
      {"a removal drops it",
       {[&](Quillet& q) { return q.overwrite(4, 7, "a", named); },
        [](Quillet& q) { return q.remove(4, 7); },
        [](Quillet& q) { return q.append_left(4, "c"); }},
       {},
       "AAAA,KAAO"},
  };
  for (const auto& c : cases) {
    // The two "foo" stand at 4 to 7 and 10 to 13, and "let" at 0 to 3. In the row that overwrites
    // 10 to 13 first, "let" is still listed first, because names are collected along the rendered
    // text.
    const Quillet q = edited("let foo = foo;", c.edits);
    const SourceMap map = q.generate_map({});
    EXPECT_EQ(map.names, c.names) << c.name;
    EXPECT_EQ(map.mappings, c.mappings) << c.name;
    // expect_same_mappings compares mappings and not the list of names, so the decoded map's names
    // are checked here.
    EXPECT_EQ(q.generate_decoded_map({}).names, c.names) << c.name;
    expect_same_mappings(q, {});
  }
}

TEST(SegmentNumbersTest, ANumberPast32BitsOverflowsTheList) {
  const std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  for (const std::int64_t column : {kLimit - 1, kLimit}) {
    SegmentNumbers numbers(2, 1);
    numbers.open_line();
    // The step then takes the column one further: 2147483646 + 1 is the largest value 32 bits hold
    // and still fits, while 2147483647 + 1 does not, and finish() returns no value.
    numbers.add({column, 0, 0, 0});
    numbers.add_step(1);
    EXPECT_EQ(std::move(numbers).finish().has_value(), column < kLimit) << column;
  }
}

TEST(GenerateMapTest, IgnoreListAndDebugIdComeFromTheOptions) {
  SourceMapOptions options;
  options.ignore_list = true;
  options.debug_id = "85314830-023f-4cf1-a267-535f4e37bb17";
  const SourceMap map = Quillet("a").generate_map(options);
  // The list holds indices into sources, and the map has a single source, so the one entry is 0.
  EXPECT_EQ(map.ignore_list, std::vector<std::uint32_t>{0});
  EXPECT_EQ(map.debug_id, "85314830-023f-4cf1-a267-535f4e37bb17");
  const SourceMap bare = Quillet("a").generate_map({});
  EXPECT_TRUE(bare.ignore_list.empty());
  EXPECT_EQ(bare.debug_id, std::nullopt);
}

// Both records take the same fields from the options.
template <typename Record>
void expect_fields_from_options(Record (Quillet::*generate)(SourceMapOptions) const) {
  // The edit makes the rendered text z"b differ from the original a"b, so the check of
  // sources_content below can tell which of the two was stored.
  const Quillet q = edited("a\"b", {[](Quillet& q) { return q.overwrite(0, 1, "z", {}); }});
  const Record bare = (q.*generate)({});
  EXPECT_EQ(bare.file, std::nullopt);
  EXPECT_EQ(bare.source_root, std::nullopt);
  // Without a source option the list still has one entry, an empty one, since the segments refer
  // to source 0.
  EXPECT_EQ(bare.sources, std::vector<std::optional<std::string>>{std::nullopt});
  EXPECT_TRUE(bare.sources_content.empty());
  EXPECT_TRUE(bare.names.empty());

  SourceMapOptions options;
  options.file = "out.js";
  options.source_root = "/root/";
  options.source = "in.js";
  options.include_content = true;
  const Record full = (q.*generate)(options);
  EXPECT_EQ(full.file, "out.js");
  EXPECT_EQ(full.source_root, "/root/");
  EXPECT_EQ(full.sources, std::vector<std::optional<std::string>>{"in.js"});
  // The original, not the edited text.
  EXPECT_EQ(full.sources_content, std::vector<std::optional<std::string>>{"a\"b"});
}

TEST(GenerateDecodedMapTest, FieldsComeFromTheOptions) {
  expect_fields_from_options(&Quillet::generate_decoded_map);
}

TEST(GenerateMapTest, FieldsComeFromTheOptions) {
  expect_fields_from_options(&Quillet::generate_map);
  // The version is checked here and not in the shared template, which keeps to the fields both
  // records have.
  EXPECT_EQ(Quillet("").generate_map({}).version, 3);
}

TEST(GenerateMapTest, EncodesTheSameMappings) {
  const Quillet q = edited("a\nb", {});
  // The same text and resolution as the hires row with a line feed in the first table: commas part
  // the segments of a line and semicolons part the lines. An original without text encodes to an
  // empty string.
  EXPECT_EQ(q.generate_map(hires_options()).mappings, "AAAA,CAAC;AACD");
  EXPECT_EQ(q.generate_map({}).mappings, "AAAA;AACA");
  EXPECT_EQ(edited("", {}).generate_map({}).mappings, "");
}

TEST(OriginalCursorTest, CarriesTheColumnAlongALineAndRestartsOnTheNext) {
  const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z\n\xC3\xA9y\n\nw";
  const Quillet q{text};
  // One cursor takes all the steps, so each answer builds on the one before. Offsets are bytes and
  // columns UTF-16 units: the emoji at bytes 3 to 6 starts at column 2, and "z" at byte 7 stands
  // at column 4. Asking for offset 1 twice must give the same answer, and offset 15 is the end of
  // the text.
  OriginalCursor cursor(q.original());
  const struct {
    std::uint32_t offset;
    OriginalPosition position;
  } steps[] = {{0, {0, 0}},  {1, {0, 1}},  {1, {0, 1}},  {3, {0, 2}},  {7, {0, 4}}, {8, {0, 5}},
               {11, {1, 1}}, {12, {1, 2}}, {13, {2, 0}}, {14, {3, 0}}, {15, {3, 1}}};
  for (const auto& step : steps) {
    const OriginalPosition got = cursor.position_of(step.offset);
    EXPECT_EQ(got.line, step.position.line) << step.offset;
    EXPECT_EQ(got.column, step.position.column) << step.offset;
  }
}

TEST(OriginalCursorTest, CountsOnFromAPlacedPosition) {
  // The literal is cut before "c" because a hex escape takes in all the hex digits that follow,
  // and "c" is one.
  const std::string text =
      "\xC3\xA9\xC3\xA9x\nab\xF0\x9F\x98\x80"
      "c";
  const Quillet q{text};
  OriginalCursor cursor(q.original());
  cursor.place(4, {0, 2});
  EXPECT_EQ(cursor.position_of(5).column, 3);
  cursor.place(8, {1, 2});
  const OriginalPosition after_emoji = cursor.position_of(12);
  EXPECT_EQ(after_emoji.line, 1);
  EXPECT_EQ(after_emoji.column, 4);
}

// The cursor counts a piece of up to 64 bytes a word at a time and a longer one otherwise:
// every piece between two character boundaries of mixed texts must count as a plain walk does,
// line feeds and characters of every length at every place of a word, last and first included.
TEST(OriginalCursorTest, EveryPieceCountsAsAPlainWalk) {
  const std::string_view pieces[] = {"a", "\n", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
  std::mt19937 random(11);
  // Even rounds draw from the first two pieces, "a" and the line feed, and odd ones from all five.
  // Texts of 100 bytes or more give pieces on both sides of the 64-byte limit.
  for (int round = 0; round < 40; ++round) {
    std::string text;
    while (text.size() < 100) text += pieces[random() % (round % 2 == 0 ? 2 : std::size(pieces))];
    const Quillet q{text};
    std::vector<std::uint32_t> boundaries;
    std::vector<OriginalPosition> plain;
    OriginalPosition at{0, 0};
    for (std::uint32_t offset = 0; offset <= text.size(); ++offset) {
      if (!utf8::is_boundary(text, offset)) continue;
      boundaries.push_back(offset);
      plain.push_back(at);
      // The end of the text is a boundary too and has been recorded by now; there is no character
      // after it to count.
      if (offset == text.size()) break;
      if (text[offset] == '\n') {
        at = {at.line + 1, 0};
      } else {
        at.column += utf8::utf16_units(utf8::sequence_length(text[offset]));
      }
    }
    for (std::size_t from = 0; from < boundaries.size(); ++from) {
      for (std::size_t to = from; to < boundaries.size(); ++to) {
        // A new cursor for each pair, placed at the known start, so that what is counted is
        // exactly the piece between the two. A text of 100 ASCII bytes has 101 boundaries and so
        // 5151 pairs, among them the empty pieces where both ends meet.
        OriginalCursor cursor(q.original());
        cursor.place(boundaries[from], plain[from]);
        const OriginalPosition got = cursor.position_of(boundaries[to]);
        ASSERT_EQ(got.line, plain[to].line)
            << round << ": " << boundaries[from] << " to " << boundaries[to];
        ASSERT_EQ(got.column, plain[to].column)
            << round << ": " << boundaries[from] << " to " << boundaries[to];
      }
    }
  }
}

// UTF-8 to UTF-16, one code unit per column.
std::u16string utf16(std::string_view text) {
  std::u16string units;
  for (std::size_t at = 0; at < text.size(); at += utf8::sequence_length(text[at])) {
    const char32_t c = utf8::decode_at(text, at);
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      // Characters past 0xFFFF become a surrogate pair, ten bits in each half. For 0x1F600 the
      // rest is 0xF600: its upper bits 0x3D give 0xD83D, its lower bits 0x200 give 0xDE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

std::vector<std::u16string> utf16_lines(std::string_view text) {
  std::vector<std::u16string> lines;
  std::size_t from = 0;
  for (std::size_t feed; (feed = text.find('\n', from)) != std::string_view::npos;
       from = feed + 1) {
    // Each line keeps its line feed, since a segment can stand on one and its unit is looked up
    // here. A text ending in a line feed gets an empty last line, and an empty text one empty
    // line.
    lines.push_back(utf16(text.substr(from, feed + 1 - from)));
  }
  lines.push_back(utf16(text.substr(from)));
  return lines;
}

// With only inserts, removes and trims every segment stands on a character of the original, so
// the unit at a segment's generated position must be the unit at its original position. That
// holds only if both columns count the same units however the chunk boundaries fall, and only
// if a trimmed chunk maps from where its kept text starts.
TEST(GenerateDecodedMapTest, EverySegmentLeadsBackToTheSameCharacter) {
  const std::string_view pieces[] = {"a", "b", "\n", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                     " "};
  // The empty insert adds no text but can still split a chunk, so boundaries fall at places where
  // the rendered text shows nothing.
  const std::string_view inserts[] = {"", "x", "\n", "\xC3\xA9", "\xF0\x9F\x98\x80y\nz"};
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string original;
    const bool one_line = round % 4 == 0;  // minified-like: a single long line
    for (int i = 0; i < 60; ++i) {
      const std::string_view piece = pieces[random() % std::size(pieces)];
      original += one_line && piece == "\n" ? std::string_view(";") : piece;
    }
    std::vector<std::uint32_t> boundaries;
    for (std::uint32_t at = 0; at <= original.size(); ++at) {
      if (utf8::is_boundary(original, at)) boundaries.push_back(at);
    }
    std::vector<bool> removed(original.size(), false);
    bool trimmed = false;
    Quillet q{original};
    // A chunk that a trim cut but left with text refuses a split inside it.
    const auto done = [&trimmed](const Result<>& result) {
      // Before the first trim each edit must succeed. After it a double split is accepted, and any
      // other error still fails the test.
      EXPECT_TRUE(result || (trimmed && result.error().kind == ErrorKind::DoubleSplit));
      return result.has_value();
    };
    for (int e = 0; e < 25; ++e) {
      const std::uint32_t at = boundaries[random() % boundaries.size()];
      const std::string_view text = inserts[random() % std::size(inserts)];
      switch (random() % 6) {
        case 0:
          done(q.append_left(at, text));
          break;
        case 1:
          done(q.prepend_right(at, text));
          break;
        case 2:
          q.prepend(text);
          break;
        case 3:
          q.append(text);
          break;
        case 4:
          // Trims cut characters the count below cannot follow; the positions still must hold.
          ASSERT_TRUE(random() % 2 ? q.trim_start("[ab\\n]") : q.trim_end("[ \\n\\x{e9}]"));
          trimmed = true;
          break;
        default: {
          const std::uint32_t to = boundaries[random() % boundaries.size()];
          // std::minmax returns references to its arguments; at and to are both variables that
          // outlive their use here, as temporaries would not be.
          const auto [from, end] = std::minmax(at, to);
          // A refused removal leaves the flags alone, as its text is still there. Ranges may
          // overlap earlier ones: setting a flag again changes nothing, so no character is counted
          // twice.
          if (!done(q.remove(from, end))) break;
          for (std::uint32_t i = from; i < end; ++i) removed[i] = true;
        }
      }
    }
    std::size_t kept_characters = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
      // Removed ranges start and end between characters, so the flag of a character's first byte
      // speaks for all of its bytes.
      if (!removed[i] && !utf8::is_continuation(original[i])) ++kept_characters;
    }

    const std::vector<std::u16string> generated = utf16_lines(q.render());
    const std::vector<std::u16string> source = utf16_lines(original);
    for (const Resolution resolution :
         {Resolution::kLines, Resolution::kBoundaries, Resolution::kCharacters}) {
      const SourceMapOptions options = options_at(resolution);
      const Lines lines = absolute(nested(q.generate_decoded_map(options).mappings));
      expect_same_mappings(q, options);
      // The map may have fewer lines than the text, as trailing line feeds can go without an
      // entry, but a line past the end would have nothing to point at.
      ASSERT_LE(lines.size(), generated.size());
      std::size_t segments = 0;
      for (std::size_t line = 0; line < lines.size(); ++line) {
        // Starting at -1 lets the first segment stand at column 0. The strict comparison then also
        // rules out two segments at the same column of a line.
        std::int64_t previous_column = -1;
        for (const Numbers& s : lines[line]) {
          ++segments;
          EXPECT_GT(s[0], previous_column) << "round " << round << ", line " << line;
          previous_column = s[0];
          // These bounds are asserted and not just expected, because the lookups below index with
          // them.
          ASSERT_LT(s[0], static_cast<std::int64_t>(generated[line].size()));
          ASSERT_LT(s[2], static_cast<std::int64_t>(source.size()));
          ASSERT_LT(s[3], static_cast<std::int64_t>(source[s[2]].size()));
          EXPECT_EQ(generated[line][s[0]], source[s[2]][s[3]])
              << "round " << round << ", generated " << line << ":" << s[0] << ", original " << s[2]
              << ":" << s[3];
        }
      }
      // At this resolution each kept character of the original has one segment and inserted text
      // has none, so the counts must agree. Without this check a map that left segments out could
      // pass, as the loop above tests just those it finds.
      if (resolution == Resolution::kCharacters && !trimmed) {
        EXPECT_EQ(segments, kept_characters) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace quillet
