#include "mapping.h"

#include <cassert>

#include "utf8.h"
#include "utils.h"

namespace quillet {

OriginalPosition OriginalCursor::position_of(std::uint32_t offset) {
  assert(offset >= offset_);
  if (offset >= next_line_start_) {
    // The bytes from the new line's start to `offset` lie past the previous offset, so counting
    // them keeps the walk linear.
    line_ = locate(line_offsets_, offset).line;
    offset_ = line_offsets_[line_];
    column_ = 0;
    next_line_start_ = line_start(line_ + std::size_t{1});
  }
  column_ +=
      static_cast<std::int64_t>(utf8::utf16_length(original_.substr(offset_, offset - offset_)));
  offset_ = offset;
  return {line_, column_};
}

void OriginalCursor::place(std::uint32_t offset, OriginalPosition position) {
  offset_ = offset;
  line_ = static_cast<std::uint32_t>(position.line);
  column_ = position.column;
  next_line_start_ = line_start(line_ + std::size_t{1});
}

SegmentList::SegmentList(std::size_t expected_segments, std::size_t expected_lines) {
  lines_.segments.reserve(expected_segments);
  lines_.line_ends.reserve(expected_lines);
}

template <typename Sink>
void MappingBuilder<Sink>::advance(std::string_view text) {
  if (text.empty()) return;  // most intros and outros
  std::size_t line_from = 0;
  for (std::size_t feed; (feed = text.find('\n', line_from)) != std::string_view::npos;) {
    open_entry();
    ++generated_line_;
    generated_column_ = 0;
    line_from = feed + 1;
  }
  generated_column_ += static_cast<std::int64_t>(utf8::utf16_length(text.substr(line_from)));
}

template <typename Sink>
std::optional<OriginalPosition> MappingBuilder<Sink>::add_chunk(const Chunk& chunk,
                                                                std::string_view source,
                                                                OriginalPosition start) {
  advance(chunk.intro.view());
  std::optional<OriginalPosition> end;
  if (!chunk.holds_original_text()) {
    add_edited(chunk.content(source), start);
  } else if (hires_) {
    end = add_unedited_hires(chunk.content(source), start);
  } else {
    end = add_unedited(chunk.content(source), source, start);
  }
  advance(chunk.outro.view());
  return end;
}

// Every non-empty line of the content points at the chunk's start: the replacement has no
// finer correspondence with the text it replaced.
template <typename Sink>
void MappingBuilder<Sink>::add_edited(std::string_view content, OriginalPosition start) {
  std::size_t line_from = 0;
  for (std::size_t feed; (feed = content.find('\n', line_from)) != std::string_view::npos;) {
    if (feed != line_from) add_segment({generated_column_, 0, start.line, start.column});
    ++generated_line_;
    generated_column_ = 0;
    line_from = feed + 1;
  }
  if (line_from != content.size()) {
    add_segment({generated_column_, 0, start.line, start.column});
    generated_column_ += static_cast<std::int64_t>(utf8::utf16_length(content.substr(line_from)));
  }
}

// A segment at the first character and at the first character after each line feed; both
// columns of the text in between move together, so nothing else needs filing. The line feeds
// are the original's, so the line offsets tell where they are without reading the text: the
// lines after start.line that begin at or before the content's end. From the second of those
// lines on, every segment is the one below the last at column 0, so they go to the sink as one
// run of line starts.
template <typename Sink>
OriginalPosition MappingBuilder<Sink>::add_unedited(std::string_view original,
                                                    std::string_view source,
                                                    OriginalPosition start) {
  if (original.empty()) return start;
  add_segment({generated_column_, 0, start.line, start.column});
  const auto end = static_cast<std::uint32_t>(original.data() + original.size() - source.data());
  const auto first_line = static_cast<std::size_t>(start.line) + 1;
  std::size_t past_line = first_line;
  while (past_line < line_offsets_.size() && line_offsets_[past_line] <= end) ++past_line;
  if (past_line == first_line) {
    const auto units = static_cast<std::int64_t>(utf8::utf16_length(original));
    generated_column_ += units;
    return {start.line, start.column + units};
  }
  const std::uint32_t line_from = line_offsets_[past_line - 1];
  // A line that begins at the content's end holds nothing of it, so it gets no segment.
  const std::size_t starts = past_line - first_line - (line_from == end ? 1 : 0);
  const auto first_generated = generated_line_ + 1;
  if (starts > 0) {
    generated_line_ = first_generated;
    add_segment({0, 0, static_cast<std::int64_t>(first_line), 0});
    sink_.add_line_starts(starts - 1);
    entries_ += static_cast<std::int64_t>(starts - 1);
  }
  const auto lines = static_cast<std::int64_t>(past_line - first_line);
  generated_line_ = first_generated - 1 + lines;
  generated_column_ =
      static_cast<std::int64_t>(utf8::utf16_length(source.substr(line_from, end - line_from)));
  return {start.line + lines, generated_column_};
}

// A segment at every character, line feeds included. Characters of one UTF-16 unit move both
// columns by one, so their segments go to the sink as runs: a run ends after a line feed, after
// a four-byte character (two units) or at the end of the chunk.
template <typename Sink>
OriginalPosition MappingBuilder<Sink>::add_unedited_hires(std::string_view original,
                                                          OriginalPosition start) {
  OriginalPosition at = start;
  for (std::size_t next = 0; next < original.size();) {
    std::int64_t count = 0;
    unsigned char last;
    std::size_t length;
    do {
      last = static_cast<unsigned char>(original[next]);
      length = utf8::sequence_length(last);
      next += length;
      ++count;
    } while (last != '\n' && length != 4 && next < original.size());
    open_entries();
    sink_.add_run({generated_column_, 0, at.line, at.column}, count);
    if (last == '\n') {
      ++generated_line_;
      ++at.line;
      generated_column_ = 0;
      at.column = 0;
    } else {
      const std::int64_t units = count - 1 + utf8::utf16_units(length);
      generated_column_ += units;
      at.column += units;
    }
  }
  return at;
}

template class MappingBuilder<SegmentList>;
template class MappingBuilder<MappingsText>;

}  // namespace quillet
