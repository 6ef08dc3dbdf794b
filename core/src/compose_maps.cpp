/*
 * Traces each segment of the newest map down the list and hands what it reaches to a
 * ComposedWriter. compose_map_texts parses every text first, then compose_maps checks the source
 * counts before any tracing, because the lookup in an older map goes by line and column alone and
 * could not tell two sources apart. Segments are visited in generated order, which the writer
 * relies on. The writer's finish() moves contents out of the last map, so the maps are used up by
 * a composition.
 */
#include "compose_maps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillet {

namespace {

// Turns the list index into the number shown to the user: index 0 gives "map 1: ", followed by the
// reason, if there is one.
std::unexpected<EngineError> in_map(std::size_t index, EngineError error) {
  error.reason = "map " + std::to_string(index + 1) + ": " + error.reason.value_or("");
  return std::unexpected(std::move(error));
}

}  // namespace

// With segments at columns 0, 4, 4 and 9, column 4 gives the first of the two at 4, while column 6
// gives the second, the last one before it. A column ahead of the line's first segment gives null.
const MapSegment* covering_segment(const InputMap& map, std::int64_t line, std::int64_t column) {
  if (line < 0 || static_cast<std::size_t>(line) >= map.mappings.line_count()) return nullptr;
  const MapSegment* begin = map.mappings.segments.data() + map.mappings.line_begin(line);
  const MapSegment* end = map.mappings.segments.data() + map.mappings.line_ends[line];
  const auto after = std::upper_bound(begin, end, column, [](std::int64_t c, const MapSegment& s) {
    return c < s.generated_column;
  });
  if (after == begin) return nullptr;
  if ((after - 1)->generated_column != column) return after - 1;
  return std::lower_bound(begin, after, column, [](const MapSegment& s, std::int64_t c) {
    return s.generated_column < c;
  });
}

Result<ComposedMap> compose_maps(std::span<InputMap> maps) {
  for (std::size_t i = 0; i + 1 < maps.size(); ++i) {
    if (maps[i].sources.size() > 1) {
      return in_map(i, EngineError{ErrorKind::InvalidMap,
                                   std::to_string(maps[i].sources.size()) +
                                       " sources; every map but the last in the list maps from "
                                       "one input"});
    }
  }
  // The writer keeps a span over this list, so the list must live until finish() has run.
  std::vector<const std::vector<std::string>*> names;
  for (const InputMap& map : maps) names.push_back(&map.names);
  const InputMap& newest = maps.front();
  ComposedWriter writer(maps.back(), names, newest.mappings.segments.size());
  const MapLines& lines = newest.mappings;
  for (std::size_t line = 0; line < lines.line_count(); ++line) {
    const auto out_line = static_cast<std::uint32_t>(line);
    for (std::size_t s = lines.line_begin(line); s < lines.line_ends[line]; ++s) {
      const MapSegment& top = lines.segments[s];
      if (top.source == kNoIndex) {
        writer.add_sourceless(out_line, top.generated_column);
        continue;
      }
      const MapSegment* at = &top;
      // Starts with the newest map's own name; each older map that names the segment overwrites
      // it.
      NameRef name{top.name == kNoIndex ? kNoIndex : 0, top.name};
      for (std::size_t older = 1; older < maps.size() && at != nullptr && at->source != kNoIndex;
           ++older) {
        at = covering_segment(maps[older], at->original_line, at->original_column);
        if (at != nullptr && at->name != kNoIndex)
          name = {static_cast<std::int32_t>(older), at->name};
      }
      if (at == nullptr) continue;
      if (at->source == kNoIndex) {
        writer.add_sourceless(out_line, top.generated_column);
      } else {
        writer.add(out_line, top.generated_column, *at, name);
      }
    }
  }
  ComposedMap composed = std::move(writer).finish();
  composed.file = newest.file;
  composed.debug_id = newest.debug_id;
  composed.extensions = newest.extensions;
  return composed;
}

Result<ComposedMap> compose_map_texts(std::span<const std::string_view> texts) {
  // compose_maps reads the front and back of the list, so an empty one must stop here.
  if (texts.empty()) {
    return fail(ErrorKind::InvalidMap, "no maps to compose");
  }
  std::vector<InputMap> maps;
  maps.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Result<InputMap> map = read_map(texts[i]);
    if (!map) return in_map(i, std::move(map.error()));
    maps.push_back(std::move(*map));
  }
  return compose_maps(maps);
}

}  // namespace quillet
