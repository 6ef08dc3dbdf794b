// The sink of the map walk (see MappingBuilder in mapping.h) that composes the edit's map through
// the map of its original (an input map) as it goes: the result is what compose_maps gives for
// the edit's hires map and the input map, without the edit's per-character segments. A run of
// unedited characters on one line traces only where the covering segment of the input map can
// change: at the run's first character, at each column inside the run where input segments start,
// and right after a column of several (its first covers the column, its last the units after);
// every other character of it traces to the segment before, which the writer would drop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "composed_writer.h"
#include "input_map.h"
#include "sourcemap.h"

namespace quillet {

class InputMapTracer {
 public:
  // `input` gives up its source contents to the composed map.
  InputMapTracer(InputMap& input, std::size_t expected_segments);
  InputMapTracer(const InputMapTracer&) = delete;
  InputMapTracer& operator=(const InputMapTracer&) = delete;

  void open_line() { ++line_; }
  void add(const Segment& absolute) {
    trace(absolute.generated_column, absolute.original_line, absolute.original_column);
  }
  void add_run(const Segment& first, std::int64_t count);
  void add_step(std::int64_t units) {
    trace(last_column_ + units, last_original_line_, last_original_column_ + units);
  }
  void add_line_starts(std::size_t count);
  ComposedMap finish() && { return std::move(writer_).finish(); }

 private:
  // The edit's segment at `column` of the current line, at `original_line` and
  // `original_column` of the original, traced through the input map.
  void trace(std::int64_t column, std::int64_t original_line, std::int64_t original_column);
  // The edit's segment at `column` of the current line, covered by `covering`.
  void emit(std::int64_t column, const MapSegment& covering);

  const InputMap& input_;
  const std::vector<std::string> edit_names_;  // the edit's map names nothing
  const std::vector<std::string>* names_[2];
  ComposedWriter writer_;
  std::int64_t line_ = -1;  // the generated line of the entry opened last
  // Where the edit's last segment stands: its column on the current line, and in the original.
  std::int64_t last_column_ = 0;
  std::int64_t last_original_line_ = 0;
  std::int64_t last_original_column_ = 0;
};

}  // namespace quillet
