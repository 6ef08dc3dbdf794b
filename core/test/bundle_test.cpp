/*
 * Checks that several edited texts, joined as one bundle, render as one string and give one source
 * map. Each test lists pointers to its Quillet objects in a BundleSource array and reads that
 * array through a BundleView, so objects and array are locals that outlive the view. Maps are
 * compared as encoded mappings or, through absolute_lines, as summed-up numbers.
 */
#include "bundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet.h"

namespace quillet {
namespace {

// The absolute segments of each line: generated column, source entry, line, column, name.
std::vector<std::vector<std::vector<std::int64_t>>> absolute_lines(const DecodedMap& map) {
  std::vector<std::vector<std::vector<std::int64_t>>> lines;
  // The generated column starts over on each line, while source, original line, original column
  // and name run on across lines. The name has its own sum because a segment without one leaves it
  // unchanged.
  std::vector<std::int64_t> sum{0, 0, 0, 0};
  std::int64_t name = 0;
  std::size_t begin = 0;
  // A line without segments repeats the previous end, so it yields an empty list.
  for (const std::size_t end : map.mappings.line_ends) {
    auto& line = lines.emplace_back();
    sum[0] = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const Segment& s = map.mappings.segments[i];
      sum = {sum[0] + s.generated_column, sum[1] + s.source_index, sum[2] + s.original_line,
             sum[3] + s.original_column};
      auto& segment = line.emplace_back(sum);
      if (s.has_name()) segment.push_back(name += s.name);
    }
    begin = end;
  }
  return lines;
}

// A separator goes in front of its source, so the first one's text must not show up.
TEST(BundleViewTest, JoinsIntroSourcesWithTheirSeparatorsAndOutro) {
  const Quillet a("a1"), b("b2"), c("c3");
  const BundleSource sources[] = {{&a, "a.js", "NOT WRITTEN"}, {&b, "b.js", "\n"}, {&c, {}, "--"}};
  const struct {
    std::string_view intro;
    std::span<const BundleSource> sources;
    std::string_view outro;
    std::string_view text;
  } cases[] = {
      {"", {}, "", ""},
      {"<", {}, ">", "<>"},
      {"", {sources, 1}, "", "a1"},
      {"/*x*/", sources, ";", "/*x*/a1\nb2--c3;"},
  };
  for (const auto& c : cases) {
    const BundleView bundle(c.intro, c.sources, c.outro);
    EXPECT_EQ(bundle.render(), c.text);
    EXPECT_EQ(bundle.length(), c.text.size());
  }
}

// Listing a.js twice gives one entry, ignored because its second listing says so, while the two
// nameless listings get an entry each. In the mappings the source steps C, D, E, C are +1, -1, +2,
// +1, hence entries 0, 1, 0, 2, 3.
TEST(BundleViewTest, OneEntryPerFileWithItsContentAndIgnoreList) {
  const Quillet a("x"), b("y"), anonymous("z");
  const BundleSource sources[] = {{&a, "a.js", "", false},
                                  {&b, "b.js", ";", true},
                                  {&a, "a.js", ";", true},
                                  {&anonymous, {}, ";", false},
                                  {&anonymous, {}, ";", false}};
  SourceMapOptions options;
  options.file = "out.js";
  options.include_content = true;
  options.source = "unused.js";
  const SourceMap map = BundleView("", sources, "").generate_map(options);
  EXPECT_EQ(map.sources,
            (std::vector<std::optional<std::string>>{"a.js", "b.js", std::nullopt, std::nullopt}));
  EXPECT_EQ(map.sources_content, (std::vector<std::optional<std::string>>{"x", "y", "z", "z"}));
  EXPECT_EQ(map.ignore_list, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(map.file, "out.js");
  // "x;y;x;z;z": each source's segment points at its entry.
  EXPECT_EQ(map.mappings, "AAAA,ECAA,EDAA,EEAA,ECAA");
}

// Both sources replace foo, so g reuses name 0 and bar becomes name 1. "let f;" is 6 long and the
// separator 2, which puts g at column 8.
TEST(BundleViewTest, SegmentsContinueAcrossSourcesAndShareTheNames) {
  Quillet a("let foo;"), b("foo\nbar");
  ASSERT_TRUE(a.overwrite(4, 7, "f", {false, true}));
  ASSERT_TRUE(b.overwrite(0, 3, "g", {false, true}));
  ASSERT_TRUE(b.overwrite(4, 7, "h", {false, true}));
  a.prepend("\n");
  const BundleSource sources[] = {{&a, "a.js", ""}, {&b, "b.js", "  "}};
  const DecodedMap map = BundleView("//\n", sources, "").generate_decoded_map({});
  EXPECT_EQ(map.names, (std::vector<std::string>{"foo", "bar"}));
  // "//\n\nlet f;  g\nh"
  EXPECT_EQ(absolute_lines(map),
            (std::vector<std::vector<std::vector<std::int64_t>>>{
                {},
                {},
                {{0, 0, 0, 0}, {4, 0, 0, 4, 0}, {5, 0, 0, 7}, {8, 1, 0, 0, 0}, {9, 1, 0, 3}},
                {{0, 1, 1, 0, 1}}}));
  // Encoding the decoded map must agree with generating the encoded one directly.
  EXPECT_EQ(encode_source_map(map).mappings,
            BundleView("//\n", sources, "").generate_map({}).mappings);
}

}  // namespace
}  // namespace quillet
