// The segment builder of the map walk: follows where each piece of text lands in the edited text
// and files a segment wherever an edited-text position is tied to an original one.
//
// Units: lines split at "\n" only (a carriage return is an ordinary character); every column,
// generated and original, counts UTF-16 code units, because that is what every source-map
// consumer reads. Offsets into the original are bytes.
//
// Invariants of MappingBuilder:
// - entries_ <= generated_line_ + 1, and every segment is filed in the entry of the generated
//   line it was made on. Line feeds of inserted text open an entry each; line feeds of original
//   or edited content do not, so text after the last segment adds entries only for the former.
// - Within one entry the generated columns rise strictly: each segment stands at a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chunk.h"
#include "name_table.h"
#include "sourcemap.h"

namespace quillet {

// Place of an original byte offset as a map records it: zero-based line, and the UTF-16 code
// units between the start of that line and the offset.
struct OriginalPosition {
  std::int64_t line;
  std::int64_t column;
};

// Turns byte offsets of the original into OriginalPositions. Offsets mostly come in rising order
// (the chain's chunk starts do until a move): line and UTF-16 column are carried forward from
// the previous offset, so every byte of the original is counted at most once however many
// offsets fall on it, and no table of line starts is needed. An offset below the previous one
// (a moved chunk) is counted again from the original's start.
class OriginalCursor {
 public:
  explicit OriginalCursor(std::string_view original) : original_(original) {}

  // Inline for the offset placed last, where every chunk after an unedited one starts.
  OriginalPosition position_of(std::uint32_t offset) {
    if (offset == offset_) return {line_, column_};
    return count_to(offset);
  }
  // Takes over a position the caller found on its own walk over the text (at or past the last
  // offset placed), so that the next offsets are counted from there.
  void place(std::uint32_t offset, OriginalPosition position) {
    offset_ = offset;
    line_ = position.line;
    column_ = position.column;
  }

 private:
  OriginalPosition count_to(std::uint32_t offset);

  std::string_view original_;
  std::uint32_t offset_ = 0;  // the last offset placed, in bytes
  std::int64_t line_ = 0;     // the line holding offset_
  std::int64_t column_ = 0;   // of offset_, UTF-16 code units
};

// Turns absolute segments, given in order, into relative ones: the generated column counts from
// the previous segment of the same line (from 0 for a line's first), the other three numbers
// from the previous segment anywhere before, across lines and empty lines alike, and a name
// index from the previous segment that has one.
class RelativeForm {
 public:
  void open_line() { previous_.generated_column = 0; }
  Segment to_relative(const Segment& absolute) {
    Segment relative{absolute.generated_column - previous_.generated_column,
                     absolute.source_index - previous_.source_index,
                     absolute.original_line - previous_.original_line,
                     absolute.original_column - previous_.original_column};
    if (absolute.has_name()) {
      relative.name = absolute.name - previous_name_;
      previous_name_ = absolute.name;
    }
    previous_ = {absolute.generated_column, absolute.source_index, absolute.original_line,
                 absolute.original_column};
    return relative;
  }
  // The previous segment becomes the one `units` further right on both columns.
  void move_along(std::int64_t units) {
    previous_.generated_column += units;
    previous_.original_column += units;
  }
  // The previous segment becomes the one `lines` original lines further down, at the same place.
  void move_down(std::int64_t lines) { previous_.original_line += lines; }

 private:
  Segment previous_{0, 0, 0, 0};
  std::int64_t previous_name_ = 0;
};

// Where a MappingBuilder files its output. The builder calls open_line() once for every entry
// of "mappings", in order, and add() for every segment of the entry opened last; add_run(first,
// count) stands for `count` segments, the k-th of them k units right of `first` on both columns,
// add_step(units) for one segment `units` right of the last one on both columns, on its line,
// and add_line_starts(count) for `count` entries opened after the last segment, each holding one
// segment at column 0 of the original line below the one before (which stood at column 0 too).
//
// SegmentList keeps the segments, relative, for the decoded map.
class SegmentList {
 public:
  SegmentList(std::size_t expected_segments, std::size_t expected_lines);
  void open_line() {
    lines_.line_ends.push_back(lines_.segments.size());
    relative_.open_line();
  }
  void add(const Segment& absolute) {
    lines_.segments.push_back(relative_.to_relative(absolute));
    ++lines_.line_ends.back();
  }
  void add_run(const Segment& first, std::int64_t count) {
    add(first);
    lines_.segments.insert(lines_.segments.end(), static_cast<std::size_t>(count - 1),
                           Segment{1, 0, 0, 1});
    lines_.line_ends.back() += static_cast<std::size_t>(count - 1);
    relative_.move_along(count - 1);
  }
  void add_step(std::int64_t units) {
    lines_.segments.push_back(Segment{units, 0, 0, units});
    ++lines_.line_ends.back();
    relative_.move_along(units);
  }
  void add_line_starts(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      lines_.segments.push_back(Segment{0, 0, 1, 0});
      lines_.line_ends.push_back(lines_.segments.size());
    }
    relative_.move_down(static_cast<std::int64_t>(count));
  }
  SegmentLines finish() && { return std::move(lines_); }

 private:
  RelativeForm relative_;
  SegmentLines lines_;
};

// SegmentNumbers keeps the segments absolute, as a source-map decoder gives them (the generated
// column counted from its line's start, the other numbers from the start of their lists), flat,
// for a host that builds its arrays faster from numbers than from a text: five numbers per
// segment, the fifth its name index or -1; then one cumulative segment count per line (line i
// holds the segments from the count before it to its own); then the number of lines. No lines
// are one line without segments, as a decoder reads the empty text. 32-bit numbers, half the
// memory of doubles: a number past their range (a line of the edited text longer than 2^31 - 1
// UTF-16 code units, more than any JavaScript string holds) marks the list as overflowed.
class SegmentNumbers {
 public:
  static constexpr std::size_t kPerSegment = 5;

  SegmentNumbers(std::size_t expected_segments, std::size_t expected_lines);
  void open_line() {
    if (lines_ > 0) line_ends_.push_back(narrow(segments_));
    ++lines_;
  }
  void add(const Segment& absolute) {
    last_ = absolute;
    push(absolute);
  }
  void add_run(const Segment& first, std::int64_t count) {
    add(first);
    for (std::int64_t k = 1; k < count; ++k) add_step(1);
  }
  void add_step(std::int64_t units) {
    last_.generated_column += units;
    last_.original_column += units;
    last_.name = kNoName;
    push(last_);
  }
  void add_line_starts(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      open_line();
      add(Segment{0, last_.source_index, last_.original_line + 1, 0});
    }
  }
  // Nullopt when a number overflowed.
  std::optional<std::vector<std::int32_t>> finish() &&;

 private:
  std::int32_t narrow(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) overflowed_ = true;
    return static_cast<std::int32_t>(value);
  }
  void push(const Segment& segment) {
    numbers_.insert(numbers_.end(), {narrow(segment.generated_column), narrow(segment.source_index),
                                     narrow(segment.original_line), narrow(segment.original_column),
                                     segment.has_name() ? narrow(segment.name) : -1});
    ++segments_;
  }

  std::vector<std::int32_t> numbers_;
  std::vector<std::int32_t> line_ends_;  // of every line but the one open
  Segment last_{0, 0, 0, 0};
  std::int64_t segments_ = 0;
  std::size_t lines_ = 0;
  bool overflowed_ = false;
};

// Typical bytes of one segment's mappings text, for reserving: relative numbers are mostly
// single digits.
inline constexpr std::size_t kTypicalSegmentText = 6;

// MappingsText writes the Base64 VLQ mappings text straight away, so a source map never holds
// its segments as records.
class MappingsText {
 public:
  explicit MappingsText(std::size_t expected_bytes) : writer_(expected_bytes) {}
  void open_line() {
    writer_.open_line();
    relative_.open_line();
  }
  void add(const Segment& absolute) { writer_.add(relative_.to_relative(absolute)); }
  void add_run(const Segment& first, std::int64_t count) {
    add(first);
    writer_.add_unit_steps(static_cast<std::size_t>(count - 1));
    relative_.move_along(count - 1);
  }
  void add_step(std::int64_t units) {
    writer_.add_step(units);
    relative_.move_along(units);
  }
  void add_line_starts(std::size_t count) {
    writer_.add_line_starts(count);
    relative_.move_down(static_cast<std::int64_t>(count));
  }
  std::string finish() && { return std::move(writer_).finish(); }

 private:
  RelativeForm relative_;
  MappingsWriter writer_;
};

// Where the segments of unedited text stand: at the start of each line (and of each piece);
// also at every token's start as far as the characters tell it (words, runs of operator
// characters, each bracket, quote, comma and semicolon: see mapping.cpp), so that a stack
// trace's column maps exactly; or at every character.
enum class Resolution { kLines, kBoundaries, kCharacters };

// Explicitly instantiated for SegmentList, MappingsText, SegmentNumbers and InputMapTracer
// (input_map_tracer.h).
template <typename Sink>
class MappingBuilder {
 public:
  // The names of segments go into `names`, each when its first segment is filed.
  MappingBuilder(Resolution resolution, Sink& sink, NameTable& names)
      : resolution_(resolution), sink_(sink), names_(names) {}

  // The segments made from here on point into source `index` (0 until set).
  void set_source(std::int64_t index) { source_ = index; }

  // Moves over text that has no counterpart in the original (intros and outros): every line
  // feed opens an empty entry, and no segment is made.
  void advance(std::string_view text);

  // Moves over the chunk's intro, its content and its outro, filing the content's segments.
  // `source` is the whole original text; `start` is the position of the chunk's content start
  // (Chunk::content_start). A content that is the original's text, whole or the part a trim
  // kept, is walked through as unedited text, and the position of its end comes back. The
  // segments of an edited content carry `name` when there is one (a view that must stay valid
  // as long as the NameTable).
  std::optional<OriginalPosition> add_chunk(const Chunk& chunk, std::string_view source,
                                            OriginalPosition start,
                                            std::optional<std::string_view> name = {});

  // Files `segment` (absolute numbers) under the current generated line, opening empty entries
  // for any lines skipped since the last entry.
  void add_segment(const Segment& segment) {
    open_entries();
    sink_.add(segment);
  }

 private:
  // Opens entries up to the one of the current generated line.
  void open_entries() {
    while (entries_ <= generated_line_) open_entry();
  }
  void open_entry() {
    sink_.open_line();
    ++entries_;
  }
  void add_edited(std::string_view content, OriginalPosition start,
                  std::optional<std::string_view> name);
  // `original` is a piece of the original text and starts at `start`; `source`, where given, is
  // the whole original text.
  OriginalPosition add_unedited(std::string_view original, std::string_view source,
                                OriginalPosition start);
  OriginalPosition add_unedited_boundaries(std::string_view original, OriginalPosition start);
  OriginalPosition add_unedited_hires(std::string_view original, OriginalPosition start);

  Resolution resolution_;
  Sink& sink_;
  NameTable& names_;
  std::int64_t source_ = 0;
  std::int64_t generated_line_ = 0;
  std::int64_t generated_column_ = 0;  // UTF-16 code units
  std::int64_t entries_ = 0;           // entries of "mappings" opened so far
};

}  // namespace quillet
