// The Base64 VLQ "mappings" text of a source map decoded to absolute segments (see input_map.h),
// and the checks every decoded line gets however it was read.
#pragma once

#include <string_view>

#include "error.h"
#include "input_map.h"

namespace quillet {

// The highest source and name index the segments hold, kNoIndex where none holds one.
struct HighestIndices {
  std::int32_t source = kNoIndex;
  std::int32_t name = kNoIndex;
};

// Segments of one, four or five fields, joined by "," and lines by ";"; each number relative to
// the previous segment's (the generated column to the previous one of the same line). Fails on a
// character outside the Base64 alphabet, a number cut short or past 32 bits, a segment of
// another length, and a number that sums to below zero. Given `highest`, sets it.
Result<MapLines> decode_mappings(std::string_view text, HighestIndices* highest = nullptr);

// Sorts by generated column, keeping the order of equal columns, each line that is out of order.
void sort_lines(MapLines& lines);

}  // namespace quillet
