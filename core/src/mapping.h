// The segment builder of the map walk: follows where each piece of text lands in the edited text
// and files a segment wherever an edited-text position is tied to an original one.
//
// Units: lines split at "\n" only (a carriage return is an ordinary character); every column,
// generated and original, counts UTF-16 code units, because that is what every source-map
// consumer reads. Offsets into the original are bytes.
//
// Invariants of MappingBuilder:
// - mappings_.line_ends.size() <= generated_line_ + 1, and every segment stands in the entry of
//   the generated line it was made on; segments are absolute until to_relative_mappings().
// - Within one entry the generated columns rise strictly: each segment stands at a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chunk.h"
#include "sourcemap.h"

namespace quillet {

// Place of an original byte offset as a map records it: zero-based line, and the UTF-16 code
// units between the start of that line and the offset.
struct OriginalPosition {
  std::int64_t line;
  std::int64_t column;
};

// Turns byte offsets of the original into OriginalPositions. Offsets must come in rising order
// (the chain's chunk starts do): the UTF-16 column is carried forward from the previous offset
// on the same line, so a long line is counted once however many offsets fall on it, and only a
// change of line costs a binary search and a count from that line's start.
class OriginalCursor {
 public:
  OriginalCursor(std::string_view original, std::span<const std::uint32_t> line_offsets)
      : original_(original), line_offsets_(line_offsets), next_line_start_(line_start(1)) {}

  OriginalPosition position_of(std::uint32_t offset);

 private:
  std::uint64_t line_start(std::size_t line) const {
    return line < line_offsets_.size() ? line_offsets_[line] : std::uint64_t{1} << 32;
  }

  std::string_view original_;
  std::span<const std::uint32_t> line_offsets_;
  std::uint32_t offset_ = 0;       // the last offset placed, in bytes
  std::uint32_t line_ = 0;         // the line holding offset_
  std::int64_t column_ = 0;        // of offset_, UTF-16 code units
  std::uint64_t next_line_start_;  // bytes; past every offset when line_ is the last line
};

class MappingBuilder {
 public:
  // `expected_segments` and `expected_lines` only size the first allocation.
  MappingBuilder(bool hires, std::size_t expected_segments, std::size_t expected_lines);

  // Moves over text that has no counterpart in the original (intros and outros): every line
  // feed opens an empty entry, and no segment is made.
  void advance(std::string_view text);

  // Moves over the chunk's intro, its content and its outro, filing the content's segments.
  // `source` is the whole original text; `start` is the position of the chunk's start.
  void add_chunk(const Chunk& chunk, std::string_view source, OriginalPosition start);

  // Files `segment` (absolute numbers) under the current generated line, opening empty entries
  // for any lines skipped since the last one.
  void add_segment(const Segment& segment) {
    const auto entries = static_cast<std::int64_t>(mappings_.line_ends.size());
    if (entries != generated_line_ + 1) open_entry();
    mappings_.segments.push_back(segment);
    ++mappings_.line_ends.back();
  }

  // The segments in relative form, computed in place; the builder is spent afterwards.
  SegmentLines to_relative_mappings() &&;

 private:
  void open_entry();
  void add_edited(std::string_view content, OriginalPosition start);
  void add_unedited(std::string_view original, OriginalPosition start);
  void add_unedited_hires(std::string_view original, OriginalPosition start);

  bool hires_;
  std::int64_t generated_line_ = 0;
  std::int64_t generated_column_ = 0;  // UTF-16 code units
  SegmentLines mappings_;
};

}  // namespace quillet
