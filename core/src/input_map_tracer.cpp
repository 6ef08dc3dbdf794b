/*
 * Turns each position of the edit into a segment of the composed map by looking up the input
 * segment that covers it and handing that to the writer. Single positions go through trace;
 * add_run finds the inner segments of a run itself and calls emit directly. The last position is
 * shared state that add_step and add_line_starts count on from, and line_ starts at -1, so a line
 * has to be opened before anything is added.
 */
#include "input_map_tracer.h"

#include <algorithm>

#include "compose_maps.h"

namespace quillet {

InputMapTracer::InputMapTracer(InputMap& input, std::size_t expected_segments)
    : input_(input),
      names_{&edit_names_, &input.names},
      writer_(input, names_, expected_segments) {}

void InputMapTracer::trace(std::int64_t column, std::int64_t original_line,
                           std::int64_t original_column) {
  // Kept even when no segment covers the position, since the next step counts from here.
  last_column_ = column;
  last_original_line_ = original_line;
  last_original_column_ = original_column;
  const MapSegment* covering = covering_segment(input_, original_line, original_column);
  if (covering != nullptr) emit(column, *covering);
}

void InputMapTracer::emit(std::int64_t column, const MapSegment& covering) {
  const auto line = static_cast<std::uint32_t>(line_);
  const auto at = static_cast<std::int32_t>(column);
  if (covering.source == kNoIndex) {
    writer_.add_sourceless(line, at);
  } else {
    writer_.add(line, at, covering,
                NameRef{covering.name == kNoIndex ? kNoIndex : 1, covering.name});
  }
}

void InputMapTracer::add_run(const Segment& first, std::int64_t count) {
  trace(first.generated_column, first.original_line, first.original_column);
  const std::int64_t line = first.original_line;
  if (line < 0 || static_cast<std::size_t>(line) >= input_.mappings.line_count()) return;
  const std::int64_t start = first.original_column;
  const std::int64_t end = start + count;
  const MapSegment* segments = input_.mappings.segments.data();
  const std::size_t line_end = input_.mappings.line_ends[line];
  // Found by halving: a long line is cut into many runs.
  std::size_t s = static_cast<std::size_t>(
      std::lower_bound(segments + input_.mappings.line_begin(line), segments + line_end, start,
                       [](const MapSegment& segment, std::int64_t column) {
                         return segment.generated_column < column;
                       }) -
      segments);
  // A column holding several segments is covered by its first, the units after it by its last.
  while (s < line_end && segments[s].generated_column < end) {
    const std::int64_t column = segments[s].generated_column;
    std::size_t group_end = s + 1;
    while (group_end < line_end && segments[group_end].generated_column == column) ++group_end;
    // A segment at the run's own start was already emitted by trace above.
    if (column > start) emit(first.generated_column + (column - start), segments[s]);
    const bool next_is_adjacent =
        group_end < line_end && segments[group_end].generated_column == column + 1;
    // With start 4, end 10 and input columns 7, 7 and 9, the first segment at 7 goes to column 7
    // and the second to 8. Had a segment stood at 8, it would cover that column itself.
    if (group_end - s > 1 && column + 1 < end && !next_is_adjacent) {
      emit(first.generated_column + (column + 1 - start), segments[group_end - 1]);
    }
    s = group_end;
  }
  // trace left the position at the run's first character; a following add_step counts from its
  // last.
  last_column_ = first.generated_column + count - 1;
  last_original_column_ = start + count - 1;
}

void InputMapTracer::add_line_starts(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    ++line_;
    trace(0, last_original_line_ + 1, 0);
  }
}

}  // namespace quillet
