#include "compose_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "input_map_tracer.h"
#include "quillet.h"
#include "source_path.h"

namespace quillet {
namespace {

InputMap read(std::string_view json) {
  Result<InputMap> map = read_map(json);
  EXPECT_TRUE(map.has_value()) << map.error().message();
  return map ? std::move(*map) : InputMap{};
}

// A random input map of the original `text`: segments at random columns of its lines, some
// without a source, some named, some at one column.
std::string random_input_map(std::mt19937& random, std::string_view text) {
  const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
  std::string mappings;
  for (std::int64_t line = 0; line < lines; ++line) {
    if (line != 0) mappings += ';';
    std::vector<std::string> segments;
    for (int s = static_cast<int>(random() % 5); s > 0; --s) {
      std::string segment;
      encode_vlq(static_cast<std::int64_t>(random() % 4), segment);
      if (random() % 6 != 0) {
        encode_vlq(0, segment);
        encode_vlq(static_cast<std::int64_t>(random() % 3) - 1, segment);
        encode_vlq(static_cast<std::int64_t>(random() % 5) - 2, segment);
        if (random() % 3 == 0) encode_vlq(0, segment);
      }
      segments.push_back(segment);
    }
    for (std::size_t i = 0; i < segments.size(); ++i) mappings += (i ? "," : "") + segments[i];
  }
  // Relative numbers can go below zero; such maps are refused and drawn again by the caller.
  return R"({"version":3,"sources":["in.ts"],"sourcesContent":["src"],"names":["n"],"mappings":")" +
         mappings + R"("})";
}

// The former faults of the one-pass composition would show here: it must give what composing
// the edit's hires map and the input map gives, for edits of every kind on text with line feeds
// and characters of two UTF-16 units.
TEST(GenerateMapThroughTest, MatchesComposingTheHiresMap) {
  const std::string text =
      "ab\xF0\x9F\x98\x80"
      "cd\nefgh\n\nijk\xC3\xA9lm\n";
  std::mt19937 random(7);
  int compared = 0;
  for (int round = 0; compared < 300; ++round) {
    const std::string input_json = random_input_map(random, text);
    if (!read_map(input_json)) continue;
    Quillet q(text);
    const std::uint32_t cuts[] = {0, 1, 2, 6, 8, 9, 13, 14, 18, 21};
    for (int e = static_cast<int>(random() % 4); e > 0; --e) {
      const std::uint32_t a = cuts[random() % std::size(cuts)];
      const std::uint32_t b = cuts[random() % std::size(cuts)];
      switch (random() % 4) {
        case 0:
          (void)q.append_left(a, "X\nY");
          break;
        case 1:
          (void)q.prepend_right(a, "Z");
          break;
        case 2:
          (void)q.overwrite(std::min(a, b), std::max(a, b) + 1, "W\n", {});
          break;
        default:
          (void)q.remove(std::min(a, b), std::max(a, b));
          break;
      }
    }
    SourceMapOptions hires;
    hires.file = "out.js";
    hires.source = "in.js";
    hires.resolution = Resolution::kCharacters;
    std::vector<InputMap> maps;
    maps.push_back(read(source_map_json(q.generate_map(hires))));
    maps.push_back(read(input_json));
    const Result<ComposedMap> composed = compose_maps(maps);
    ASSERT_TRUE(composed.has_value());
    InputMap input = read(input_json);
    SourceMapOptions file_only;
    file_only.file = "out.js";
    const ComposedMap through = q.generate_map_through(file_only, input);
    ASSERT_EQ(through.mappings, composed->mappings)
        << "round " << round << ": " << q.render() << input_json
        << source_map_json(q.generate_map(hires));
    EXPECT_EQ(through.sources, composed->sources);
    EXPECT_EQ(through.names, composed->names);
    EXPECT_EQ(through.sources_content, composed->sources_content);
    EXPECT_EQ(through.file, "out.js");
    ++compared;
  }
}

TEST(ResolveSourceTest, AsTheJavaScriptConsumersResolve) {
  const struct {
    std::string_view source;
    std::optional<std::string> root;
    std::string_view resolved;
  } cases[] = {
      {"./a/../b.js", "src", "src/b.js"},
      {"./a.js", std::nullopt, "./a.js"},
      {"x/../a.js", std::nullopt, "a.js"},
      {"../../a.js", "lib", "../a.js"},
      {"/x/../../a.js", std::nullopt, "/a.js"},
      {"a.js", "https://host:8080/x/", "https://host:8080/x/a.js"},
      {"../a.js?v=1#h", "//cdn/lib", "//cdn/a.js?v=1#h"},
      {"", std::nullopt, ""},
      {"dir/", std::nullopt, "dir/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_source(c.source, c.root), c.resolved) << c.source;
  }
}

// Every refusal of the reader, each with the reason it gives.
TEST(ReadMapTest, RefusesWhatIsNotAMap) {
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  const struct {
    std::string json;
    std::string_view reason;
  } cases[] = {
      {"", "a value expected, the text ends at byte 0"},
      {"[1]", "the JSON text holds no object"},
      {R"({"version":3)", "',' or '}' expected, the text ends at byte 12"},
      {R"({"version":"3"})", "version: a whole number from 0 to 2147483647 expected at byte 11"},
      {R"({"version":4})", "version: 4, not 3"},
      {R"({"sources":[],"x":01})", "x: bad number at byte 20"},
      {R"({"sources":[],"x":1.})", "x: bad number at byte 20"},
      {R"({"sources":[],"x":tru})", "x: a value expected at byte 18"},
      {R"({"sources":["a\q"]})", "sources: bad escape at byte 15"},
      {R"({"sources":["a\u12G4"]})", "sources: bad \\u escape at byte 16"},
      {"{\"sources\":[\"a\tb\"]}", "sources: control character in a string at byte 14"},
      {R"({"sources":["a)", "sources: unterminated string at byte 14"},
      {R"({"sources":[],"x":)" + deep + "}", "x: nesting too deep at byte 530"},
      {R"({"sources":[]})", "no mappings"},
      {R"({"mappings":""})", "no sources"},
      {R"({"sources":[],"mappings":"AAAAAA"})",
       "mappings: a segment of more than five fields at byte 0"},
      {R"({"sources":[],"mappings":[[[0,0]]]})", "mappings: a segment of 2 fields at byte 32"},
      {R"({"sources":[],"mappings":[[[0,0,0,0,0,0]]]})",
       "mappings: a segment of more than five fields at byte 38"},
      {R"({"sources":[],"mappings":"AAAA"})",
       "mappings: a segment on line 1 names source 0, past the 0 sources"},
      // An index past the end on a segment before the last, which names a valid one again.
      {R"({"sources":["a"],"mappings":";AEAA,AFAA"})",
       "mappings: a segment on line 2 names source 2, past the 1 sources"},
      {R"({"sources":["a"],"names":["n"],"mappings":"AAAAE;AAAAF"})",
       "mappings: a segment on line 1 names name 2, past the 1 names"},
      {R"({"sections":[{"offset":{"line":0},"map":{}}]})",
       "sections: an offset without line or column at byte 33"},
      {R"({"sections":[{"offset":{"line":0,"column":0}}]})",
       "sections: a section without offset or map at byte 45"},
      {R"({"sections":[{"url":"a.map"}]})",
       "sections: a section with a url, which is not read at byte 20"},
  };
  for (const auto& c : cases) {
    const Result<InputMap> map = read_map(c.json);
    ASSERT_FALSE(map.has_value()) << c.json;
    EXPECT_EQ(map.error().kind, ErrorKind::InvalidMap);
    EXPECT_EQ(map.error().reason, c.reason) << c.json;
  }
}

// Escapes unescaped, a lone surrogate as U+FFFD, unknown keys skipped, the x_ fields kept as
// written.
TEST(ReadMapTest, ReadsTheFieldsOfAMap) {
  const InputMap map =
      read(R"({"version":3,"file":"o\u00e9.js","sources":["a\"b\\c\/d"],)"
           R"("sourcesContent":["\ud83d\ude00\ud800x\n"],)"
           R"("names":["n"],"mappings":"AAAAA","other":{"k":[1,true,null]},"x_tool": {"a":[1]} ,)"
           R"("x_google_ignoreList":[0],"debugId":"id"})");
  EXPECT_EQ(map.file, "o\xC3\xA9.js");
  EXPECT_EQ(map.sources, std::vector<std::string>{"a\"b\\c/d"});
  EXPECT_EQ(map.sources_content[0], "\xF0\x9F\x98\x80\xEF\xBF\xBDx\n");
  EXPECT_EQ(map.ignore_list, std::vector<std::int32_t>{0});
  EXPECT_EQ(map.debug_id, "id");
  ASSERT_EQ(map.extensions.size(), 1U);
  EXPECT_EQ(map.extensions[0].first, "x_tool");
  EXPECT_EQ(map.extensions[0].second, R"({"a":[1]})");
}

// Plain runs are copied a word at a time, and escapes of one letter in runs: escapes, runs of
// them and the closing quote at every place in a word, with the text ending right after the
// string or a word later, give the text unescaped and nothing of the bytes past a run.
TEST(ReadMapTest, UnescapesAtEveryPlaceInAWord) {
  for (std::size_t before = 0; before < 17; ++before) {
    for (const std::string_view tail : {"", "        "}) {
      const std::string plain(before, 'x');
      const std::string json = R"({"sources":[],"mappings":"","file":")" + plain + R"(\n\t\t)" +
                               plain + R"(\t\u00e9\t)" + plain + R"(\""})" + std::string(tail);
      const Result<InputMap> map = read_map(json);
      ASSERT_TRUE(map.has_value()) << json;
      EXPECT_EQ(map->file, plain + "\n\t\t" + plain + "\t\xC3\xA9\t" + plain + "\"") << json;
    }
    const std::string cut = R"({"sources":[],"file":")" + std::string(before, 'x');
    const Result<InputMap> map = read_map(cut);
    ASSERT_FALSE(map.has_value());
    EXPECT_EQ(map.error().reason,
              "file: unterminated string at byte " + std::to_string(cut.size()));
  }
}

TEST(ComposeMapsTest, NamesTheMapThatFails) {
  const std::string_view good = R"({"version":3,"sources":["a"],"names":[],"mappings":"AAAA"})";
  const std::string_view texts[] = {good, R"({"version":3,"sources":["a"],"mappings":"AAAA;AA"})"};
  const Result<ComposedMap> composed = compose_map_texts(texts);
  ASSERT_FALSE(composed.has_value());
  EXPECT_EQ(composed.error().message(),
            "[quillet] Invalid Source Map Error, map 2: mappings: a segment of 2 fields at byte 5");
}

}  // namespace
}  // namespace quillet
