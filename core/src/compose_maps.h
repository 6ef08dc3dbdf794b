// The composition of the maps of a chain of transforms into one map from the last output to the
// first input, as @jridgewell/remapping composes a list of maps: each segment of the newest map
// is followed down the chain, at each older map to the segment that covers its original position
// there (the first of those at the column on that line, or else the last one before it),
// and kept at its own generated position with what the oldest map gives; a segment with no
// covering segment in some map is dropped, one that reaches a segment of no source maps to none.
// A name comes from the oldest map that names the segment. See composed_writer.h for what is kept.
#pragma once

#include <span>
#include <string_view>

#include "composed_writer.h"
#include "error.h"
#include "input_map.h"

namespace quillet {

// The segment of `map` that covers generated `line` and `column`, or none.
const MapSegment* covering_segment(const InputMap& map, std::int64_t line, std::int64_t column);

// `maps` from the newest (the last transform's) to the oldest. Every map but the oldest maps
// from a single input: it names at most one source. The file, debug id and "x_" fields are the
// newest map's. The oldest map's source contents are moved into the composed map.
Result<ComposedMap> compose_maps(std::span<InputMap> maps);

// The same from the maps' JSON texts; a failure's reason starts with "map N: ", N counting from 1.
Result<ComposedMap> compose_map_texts(std::span<const std::string_view> texts);

}  // namespace quillet
