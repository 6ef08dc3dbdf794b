#include "mapping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <optional>

#include "input_map_tracer.h"
#include "utf8.h"
#include "utils.h"

namespace quillet {

namespace {

// The line feeds of a text and the UTF-16 code units of its last line: the text after the last
// line feed, the whole text when there is none.
struct LineScan {
  std::size_t feeds;
  std::int64_t last_line_units;
};

// Texts up to this many bytes (the pieces between a map's segments mostly are) are scanned in one
// pass a word at a time; longer ones, as whole unedited files, sixteen bytes at a time by
// count_line_feeds, then their last line.
constexpr std::size_t kLongestWordScan = 64;

// The `count` bytes at `bytes`, 1 to 8 of them, as a word whose byte k (counted from the low end)
// is bytes[k] and whose other bytes are zero. Bytes up to `readable_end` may be read: with eight
// of them there it is one load, else at most two overlapping ones.
std::uint64_t load_low_bytes(const char* bytes, std::size_t count, const char* readable_end) {
  const auto load = [&]<typename Word>(Word, std::size_t from) -> std::uint64_t {
    Word word;
    std::memcpy(&word, bytes + from, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
    return std::uint64_t{word} << (8 * from);
  };
  if (readable_end - bytes >= 8)
    return load(std::uint64_t{}, 0) & (~std::uint64_t{0} >> (64 - 8 * count));
  // Where the two loads overlap they hold the same bytes, so joining them with | keeps them.
  if (count >= 4) return load(std::uint32_t{}, 0) | load(std::uint32_t{}, count - 4);
  if (count >= 2) return load(std::uint16_t{}, 0) | load(std::uint16_t{}, count - 2);
  return static_cast<unsigned char>(bytes[0]);
}

// The high bit of each byte of `word` that is a line feed, exactly: no carry crosses a byte.
constexpr std::uint64_t line_feed_bytes(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t zeros = word ^ 0x0A0A0A0A0A0A0A0A;
  return ~(((zeros & kLow) + kLow) | zeros) & utf8::detail::kHighBits;
}

// How many bytes of a word hold a mark, where only their bit 7 can be set: the product sums the
// bytes into the top byte (std::popcount may be a library call where the target has no such
// instruction).
constexpr std::size_t marked_bytes(std::uint64_t marks) {
  return static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101) >> 56);
}

// `text` lies within a text that may be read up to `readable_end`.
LineScan scan_lines(std::string_view text, const char* readable_end) {
  if (text.size() > kLongestWordScan) {
    const std::size_t feeds = count_line_feeds(text);
    const std::string_view last_line = feeds == 0 ? text : text.substr(text.rfind('\n') + 1);
    return {feeds, static_cast<std::int64_t>(utf8::utf16_length(last_line))};
  }
  LineScan scan{0, 0};
  for (std::size_t at = 0; at < text.size(); at += 8) {
    const std::size_t count = std::min<std::size_t>(8, text.size() - at);
    const std::uint64_t word = load_low_bytes(text.data() + at, count, readable_end);
    const std::uint64_t feeds = line_feed_bytes(word);
    if (feeds == 0) {
      scan.last_line_units += static_cast<std::int64_t>(utf8::detail::word_units(word, count));
      continue;
    }
    scan.feeds += marked_bytes(feeds);
    // Bytes after the word's last line feed, moved to the low end; a shift by 64 would be
    // undefined.
    const auto after = static_cast<std::size_t>(std::countl_zero(feeds)) / 8;
    const std::uint64_t rest = after == 0 ? 0 : word >> (8 * (8 - after));
    scan.last_line_units =
        static_cast<std::int64_t>(utf8::detail::word_units(rest, count - (8 - after)));
  }
  return scan;
}

}  // namespace

OriginalPosition OriginalCursor::count_to(std::uint32_t offset) {
  // A chunk that a move put before one it follows in the original: counted again from the start.
  if (offset < offset_) place(0, {0, 0});
  const LineScan passed =
      scan_lines(original_.substr(offset_, offset - offset_), original_.data() + original_.size());
  if (passed.feeds != 0) {
    line_ += static_cast<std::int64_t>(passed.feeds);
    column_ = passed.last_line_units;
  } else {
    column_ += passed.last_line_units;
  }
  offset_ = offset;
  return {line_, column_};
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
std::optional<OriginalPosition> MappingBuilder<Sink>::add_chunk(
    const Chunk& chunk, std::string_view source, OriginalPosition start,
    std::optional<std::string_view> name) {
  advance(chunk.intro.view());
  std::optional<OriginalPosition> end;
  if (!chunk.holds_original_text()) {
    add_edited(chunk.content(source), start, name);
  } else if (resolution_ == Resolution::kCharacters) {
    end = add_unedited_hires(chunk.content(source), start);
  } else if (resolution_ == Resolution::kBoundaries) {
    end = add_unedited_boundaries(chunk.content(source), start);
  } else {
    end = add_unedited(chunk.content(source), source, start);
  }
  advance(chunk.outro.view());
  return end;
}

// Every non-empty line of the content points at the chunk's start: the replacement has no
// finer correspondence with the text it replaced.
template <typename Sink>
void MappingBuilder<Sink>::add_edited(std::string_view content, OriginalPosition start,
                                      std::optional<std::string_view> name) {
  std::int64_t index = kNoName;
  // A name is listed only once a segment carries it: a content of line feeds alone has none.
  const auto add_segment_at_start = [&] {
    if (name && index == kNoName) index = names_.index_of(*name);
    add_segment({generated_column_, source_, start.line, start.column, index});
  };
  const LineScan scan = scan_lines(content, content.data() + content.size());
  std::size_t line_from = 0;
  for (std::size_t line = 0; line < scan.feeds; ++line) {
    const std::size_t feed = content.find('\n', line_from);
    if (feed != line_from) add_segment_at_start();
    ++generated_line_;
    generated_column_ = 0;
    line_from = feed + 1;
  }
  if (line_from != content.size()) {
    add_segment_at_start();
    generated_column_ += scan.last_line_units;
  }
}

// A segment at the first character and at the first character after each line feed; both
// columns of the text in between move together, so nothing else needs filing. From the second
// line on, every segment is the one below the last at column 0, so they go to the sink as one
// run of line starts; only the count of line feeds and the text after the last one are needed.
template <typename Sink>
OriginalPosition MappingBuilder<Sink>::add_unedited(std::string_view original,
                                                    std::string_view source,
                                                    OriginalPosition start) {
  if (original.empty()) return start;
  add_segment({generated_column_, source_, start.line, start.column});
  const LineScan scan = scan_lines(original, source.data() + source.size());
  if (scan.feeds == 0) {
    generated_column_ += scan.last_line_units;
    return {start.line, start.column + scan.last_line_units};
  }
  // A line that begins at the content's end holds nothing of it, so it gets no segment.
  const std::size_t starts = scan.feeds - (original.back() == '\n' ? 1 : 0);
  const auto first_generated = generated_line_ + 1;
  if (starts > 0) {
    generated_line_ = first_generated;
    add_segment({0, source_, start.line + 1, 0});
    sink_.add_line_starts(starts - 1);
    entries_ += static_cast<std::int64_t>(starts - 1);
  }
  const auto lines = static_cast<std::int64_t>(scan.feeds);
  generated_line_ = first_generated - 1 + lines;
  generated_column_ = scan.last_line_units;
  return {start.line + lines, generated_column_};
}

namespace {

// The runs a boundary map starts a segment at: words, runs of operator characters (an operator
// of JavaScript is one or more of them) and each delimiter alone (a bracket, a quote, a comma or
// a semicolon is a token of its own, and closes or opens the one beside it). Every byte of a
// non-ASCII character is part of a word: identifiers may hold such characters, and other text
// gains nothing from a finer split.
enum class Run : std::uint8_t { kWord, kBlank, kOperator, kDelimiter };

constexpr std::string_view kBlanks = " \t\n\v\f\r";
constexpr std::string_view kDelimiters = "()[]{};,\"'`";

constexpr std::array<Run, 256> kRunOfByte = [] {
  std::array<Run, 256> table{};
  table.fill(Run::kOperator);
  for (int c = 0x80; c < 0x100; ++c) table[c] = Run::kWord;
  for (int c = '0'; c <= '9'; ++c) table[c] = Run::kWord;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = Run::kWord;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = Run::kWord;
  table['_'] = table['$'] = Run::kWord;
  for (const char c : kBlanks) table[static_cast<unsigned char>(c)] = Run::kBlank;
  for (const char c : kDelimiters) table[static_cast<unsigned char>(c)] = Run::kDelimiter;
  return table;
}();

// UTF-16 code units a byte adds to a column: none for a continuation byte, two for the lead of
// a four-byte character, one for any other.
constexpr std::array<std::uint8_t, 256> kUnitsOfByte = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    table[c] = utf8::is_continuation(byte) ? 0 : utf8::utf16_units(utf8::sequence_length(byte));
  }
  return table;
}();

constexpr std::size_t kBoundaryBlock = 64;

struct BoundaryMasks {
  std::uint64_t starts;  // bit k: byte k starts a word, a run of operators or is a delimiter
  std::uint64_t feeds;   // bit k: byte k is a line feed
  Run last_run;          // of the block's last byte
};

// Byte-wise tests on eight ASCII bytes at once: the high bit of each byte of the result is set
// when that byte passes. Adding to bytes below 0x80 never carries into the next byte.
namespace ascii_lanes {
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;
constexpr std::uint64_t in_range(std::uint64_t x, std::uint64_t low, std::uint64_t high) {
  return (x + kOnes * (0x80 - low)) & ~(x + kOnes * (0x7f - high)) & kHigh;
}
constexpr std::uint64_t equal(std::uint64_t x, std::uint64_t c) { return in_range(x, c, c); }
// Bit k of the result is the high bit of byte k.
constexpr std::uint64_t gather(std::uint64_t lanes) { return (lanes * 0x0002040810204081) >> 56; }
}  // namespace ascii_lanes

// The masks of the kBoundaryBlock ASCII bytes at `bytes`; `previous` is the run of the byte
// before them (a blank at the start of a piece, whose first byte the caller marks itself).
// The classes are those of kRunOfByte, tested eight bytes at a time.
BoundaryMasks boundary_masks(const char* bytes, Run previous) {
  using namespace ascii_lanes;
  std::uint64_t words = 0;
  std::uint64_t blanks = 0;
  std::uint64_t delimiters = 0;
  std::uint64_t feeds = 0;
  for (std::size_t k = 0; k < kBoundaryBlock; k += 8) {
    std::uint64_t x;
    std::memcpy(&x, bytes + k, sizeof x);
    if constexpr (std::endian::native == std::endian::big) x = std::byteswap(x);
    // Setting bit 5 takes "A" to "Z" onto "a" to "z" and no other byte there.
    const std::uint64_t word = in_range(x | (kOnes * 0x20), 'a', 'z') | in_range(x, '0', '9') |
                               equal(x, '_') | equal(x, '$');
    std::uint64_t delimiter = 0;
    for (const char c : kDelimiters) delimiter |= equal(x, static_cast<unsigned char>(c));
    words |= gather(word) << k;
    blanks |= gather(equal(x, ' ') | in_range(x, '\t', '\r')) << k;
    delimiters |= gather(delimiter) << k;
    feeds |= gather(equal(x, '\n')) << k;
  }
  const std::uint64_t operators = ~(words | blanks | delimiters);
  const std::uint64_t words_before = words << 1 | std::uint64_t{previous == Run::kWord};
  const std::uint64_t operators_before = operators << 1 | std::uint64_t{previous == Run::kOperator};
  const Run last_run = kRunOfByte[static_cast<unsigned char>(bytes[kBoundaryBlock - 1])];
  return {(words & ~words_before) | (operators & ~operators_before) | delimiters, feeds, last_run};
}

}  // namespace

// A segment at the piece's first character and wherever a word or a run of operators starts, and
// at every delimiter; blanks start none, and a line feed ends every run. Both columns move together
// along a line, so after a line's first segment each one goes to the sink as a step right of the
// last.
//
// Blocks of 64 ASCII bytes, most of any source, are read into bit masks first, so that the
// class changes cost no branch each; only the segments found are visited. Other bytes are
// walked one at a time.
template <typename Sink>
OriginalPosition MappingBuilder<Sink>::add_unedited_boundaries(std::string_view original,
                                                               OriginalPosition start) {
  OriginalPosition at = start;
  // The generated column minus the original one, on the current line.
  std::int64_t shift = generated_column_ - start.column;
  std::optional<std::int64_t> last;  // the original column of the line's last segment
  const auto segment_at = [&](std::int64_t column) {
    if (last) {
      sink_.add_step(column - *last);
    } else {
      generated_column_ = column + shift;
      add_segment({generated_column_, source_, at.line, column});
    }
    last = column;
  };
  const auto next_line = [&] {
    ++generated_line_;
    ++at.line;
    shift = 0;
    last.reset();
  };

  Run previous = Run::kBlank;
  for (std::size_t i = 0; i < original.size();) {
    const std::size_t block = std::min(kBoundaryBlock, original.size() - i);
    if (block == kBoundaryBlock && utf8::is_ascii(original.substr(i, block))) {
      const BoundaryMasks masks = boundary_masks(original.data() + i, previous);
      const std::uint64_t starts = masks.starts | (i == 0 ? 1 : 0);
      // Column of byte k of the block: k + origin, on the line the last line feed opened.
      std::int64_t origin = at.column;
      for (std::uint64_t events = starts | masks.feeds; events != 0; events &= events - 1) {
        const int k = std::countr_zero(events);
        const std::uint64_t bit = std::uint64_t{1} << k;
        if ((starts & bit) != 0) segment_at(k + origin);
        if ((masks.feeds & bit) != 0) {
          next_line();
          origin = -(k + 1);
        }
      }
      at.column = static_cast<std::int64_t>(block) + origin;
      previous = masks.last_run;
    } else {
      for (std::size_t k = i; k < i + block; ++k) {
        const auto byte = static_cast<unsigned char>(original[k]);
        const Run run = kRunOfByte[byte];
        if (k == 0 || run == Run::kDelimiter || (run != previous && run != Run::kBlank)) {
          segment_at(at.column);
        }
        previous = run;
        if (byte == '\n') {
          next_line();
          at.column = 0;
        } else {
          at.column += kUnitsOfByte[byte];
        }
      }
    }
    i += block;
  }
  generated_column_ = at.column + shift;
  return at;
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
    sink_.add_run({generated_column_, source_, at.line, at.column}, count);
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

SegmentNumbers::SegmentNumbers(std::size_t expected_segments, std::size_t expected_lines) {
  numbers_.reserve(kPerSegment * expected_segments + expected_lines + 1);
  line_ends_.reserve(expected_lines);
}

std::optional<std::vector<std::int32_t>> SegmentNumbers::finish() && {
  if (lines_ == 0) return std::vector<std::int32_t>{0, 1};
  line_ends_.push_back(narrow(segments_));
  numbers_.insert(numbers_.end(), line_ends_.begin(), line_ends_.end());
  numbers_.push_back(narrow(static_cast<std::int64_t>(lines_)));
  if (overflowed_) return std::nullopt;
  return std::move(numbers_);
}

template class MappingBuilder<SegmentList>;
template class MappingBuilder<MappingsText>;
template class MappingBuilder<InputMapTracer>;
template class MappingBuilder<SegmentNumbers>;

}  // namespace quillet
