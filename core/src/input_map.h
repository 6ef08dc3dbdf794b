// A source map read for composition: its segments decoded to absolute numbers, its sources
// resolved against its source root, and an index map's sections flattened into one map.
//
// Units: generated and original columns count UTF-16 code units, lines are zero-based, as the
// map's own numbers are.
//
// Invariants of an InputMap:
// - sources_content.size() == sources.size(); every segment's source is -1 (a segment that maps
//   to no source) or below sources.size(), its name -1 or below names.size().
// - Within each line the segments stand in rising generated column (a line that came unsorted
//   was sorted, keeping the order of equal columns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.h"

namespace quillet {

inline constexpr std::int32_t kNoIndex = -1;

// One segment, absolute. A segment of one field has source kNoIndex (and no original position).
struct MapSegment {
  std::int32_t generated_column;
  std::int32_t source = kNoIndex;
  std::int32_t original_line = 0;
  std::int32_t original_column = 0;
  std::int32_t name = kNoIndex;
};

// Segments of all generated lines in one flat list: line i holds
// segments[line_ends[i-1] .. line_ends[i]) (line_ends[-1] taken as 0).
struct MapLines {
  std::vector<MapSegment> segments;
  std::vector<std::uint32_t> line_ends;

  std::size_t line_count() const { return line_ends.size(); }
  std::size_t line_begin(std::size_t line) const { return line == 0 ? 0 : line_ends[line - 1]; }
};

struct InputMap {
  std::optional<std::string> file;
  std::vector<std::string> sources;  // resolved; an empty one names no source
  std::vector<std::optional<std::string>> sources_content;
  std::vector<std::string> names;
  std::vector<std::int32_t> ignore_list;  // indices into sources
  std::optional<std::string> debug_id;
  // The members whose keys start with "x_", each with its value's JSON text as written.
  std::vector<std::pair<std::string, std::string>> extensions;
  MapLines mappings;
};

// Reads a Source Map revision 3 from its JSON text: a plain map, whose "mappings" is a Base64
// VLQ text or, as a decoded map holds it, an array of lines of absolute segments; or an index
// map, whose "sections" hold maps, flattened. The reason of a failure names the field and what
// is wrong with it.
Result<InputMap> read_map(std::string_view json);

}  // namespace quillet
