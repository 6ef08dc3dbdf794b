#include "compose_maps.h"

#include <gtest/gtest.h>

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
    std::int64_t column = 0;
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
      column += 1;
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
    SourceMapOptions hires{.file = "out.js", .source = "in.js", .hires = true};
    std::vector<InputMap> maps;
    maps.push_back(read(source_map_json(q.generate_map(hires))));
    maps.push_back(read(input_json));
    const Result<ComposedMap> composed = compose_maps(maps);
    ASSERT_TRUE(composed.has_value());
    InputMap input = read(input_json);
    const ComposedMap through = q.generate_map_through({.file = "out.js"}, input);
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
