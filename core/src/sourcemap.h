// The source-map records and the texts made from them: the Base64 VLQ mappings text, the JSON of
// a Source Map revision 3, the JSON of the decoded map, and the data: URL that carries a JSON text.
//
// Every text is compact (no blank, no line break) and its form is fixed, because callers compare
// and cache these texts byte for byte:
// - JSON strings escape only the double quote, the backslash and the characters below U+0020
//   (\b \t \n \f \r by name, every other one as \u00xx with lowercase hex); the slash, U+007F and
//   all non-ASCII bytes pass through unchanged.
// - JSON numbers are plain decimal integers.
// - Base64 uses the standard alphabet with "=" padding and no line breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The name field of a segment that has none. No difference of two name indices is this value.
inline constexpr std::int64_t kNoName = std::numeric_limits<std::int64_t>::min();

// One mapping segment. Columns count UTF-16 code units (that is what every source-map consumer
// reads). In a DecodedMap the numbers are relative (differences from the previous segment) as
// the encoded form stores them; a name index counts from the previous segment that has one.
struct Segment {
  std::int64_t generated_column;
  std::int64_t source_index;
  std::int64_t original_line;
  std::int64_t original_column;
  std::int64_t name = kNoName;  // index into the map's names, the fifth field when present

  bool has_name() const { return name != kNoName; }
};

// Segments of all generated lines, in order, in one flat list: line i holds
// segments[line_ends[i-1] .. line_ends[i]) (line_ends[-1] taken as 0). line_ends.size() is the
// number of lines (entries of "mappings"); an empty line has line_ends[i] == line_ends[i-1].
struct SegmentLines {
  std::vector<Segment> segments;
  std::vector<std::size_t> line_ends;
};

// The fields of a map besides its mappings, in both records.
struct MapFields {
  std::optional<std::string> file;
  std::vector<std::optional<std::string>> sources;
  std::optional<std::string> source_root;
  std::vector<std::optional<std::string>> sources_content;
  std::vector<std::string> names;
  // Indices into sources of the sources a debugger should skip, rising.
  std::vector<std::uint32_t> ignore_list;
  std::optional<std::string> debug_id;
};

struct DecodedMap : MapFields {
  SegmentLines mappings;  // relative form
};

// A decoded map whose mappings are the flat numbers of SegmentNumbers (mapping.h), none where
// they overflowed.
struct NumberedMap : MapFields {
  std::optional<std::vector<std::int32_t>> mappings;
};

struct SourceMap : MapFields {
  std::uint8_t version = 3;
  std::string mappings;  // Base64 VLQ text
};

// Writes a mappings text as its segments come, straight into one growing buffer: the numbers
// of a segment back to back, segments joined by ",", lines by ";". Segments are relative.
class MappingsWriter {
 public:
  // `expected_bytes` only sizes the first allocation.
  explicit MappingsWriter(std::size_t expected_bytes);
  MappingsWriter(const MappingsWriter&) = delete;
  MappingsWriter& operator=(const MappingsWriter&) = delete;

  // Starts the next line; segments added before the first call would have no line.
  void open_line();
  // Inline for the segments whose numbers all take one digit and that have no name, most of
  // those of a map; the others go through add_any.
  void add(const Segment& relative) {
    const auto one_digit = [](std::int64_t v) {
      return static_cast<std::uint64_t>(v + kOneDigitOffset) < kOneDigitVlq.size();
    };
    if (!(one_digit(relative.generated_column) && one_digit(relative.source_index) &&
          one_digit(relative.original_line) && one_digit(relative.original_column) &&
          !relative.has_name())) {
      add_any(relative);
      return;
    }
    ensure(5);
    const auto digit = [](std::int64_t v) {
      return kOneDigitVlq[static_cast<std::size_t>(v + kOneDigitOffset)];
    };
    char* out = cursor_;
    *out = ',';
    out += line_started_ ? 1 : 0;
    line_started_ = true;
    out[0] = digit(relative.generated_column);
    out[1] = digit(relative.source_index);
    out[2] = digit(relative.original_line);
    out[3] = digit(relative.original_column);
    cursor_ = out + 4;
  }
  // A segment of five fields, the last the relative index into "names".
  void add_named(const Segment& relative, std::int64_t name);
  // A segment of one field, which maps to no source.
  void add_sourceless(std::int64_t generated_column);
  // `count` more segments on the current line (after at least one), each one UTF-16 unit right
  // of the one before on both columns: the relative segment {1, 0, 0, 1}.
  void add_unit_steps(std::size_t count);
  // One more segment on the current line (after at least one), `units` (0 or more) right of
  // the one before on both columns: the relative segment {units, 0, 0, units}. Inline, as the
  // boundary walk files one every few bytes.
  void add_step(std::int64_t units) {
    if (static_cast<std::uint64_t>(units) > kOneDigitOffset) {
      add_any(Segment{units, 0, 0, units});
      return;
    }
    ensure(5);
    const char digit = kOneDigitVlq[static_cast<std::size_t>(units + kOneDigitOffset)];
    char* out = cursor_;
    out[0] = ',';
    out[1] = digit;
    out[2] = 'A';
    out[3] = 'A';
    out[4] = digit;
    cursor_ = out + 5;
  }
  // `count` more lines (after at least one segment), each holding one segment at column 0, one
  // original line below the one before, which stood at column 0 too: the relative segment
  // {0, 0, 1, 0} alone on its line.
  void add_line_starts(std::size_t count);
  std::string finish() &&;

  // The one VLQ digit of each number from -15 to 15, indexed by the number plus 15.
  static constexpr std::string_view kOneDigitVlq = "fdbZXVTRPNLJHFDACEGIKMOQSUWYace";
  static constexpr std::int64_t kOneDigitOffset = 15;

 private:
  void add_any(const Segment& relative);
  // Room for `count` more bytes after cursor_.
  void ensure(std::size_t count) {
    if (static_cast<std::size_t>(limit_ - cursor_) < count) grow(count);
  }
  void grow(std::size_t count);
  // `piece` written `count` times after cursor_.
  void repeat(std::string_view piece, std::size_t count);

  std::string text_;  // bytes [0, cursor_) are written; the rest is room
  char* cursor_;
  char* limit_;
  bool line_started_ = false;  // whether the current line holds a segment
  bool any_line_ = false;
};

// Appends the Base64 VLQ digits of `value`: sign in the lowest bit, five bits per digit, least
// significant group first, 32 added to every digit but the last. Between 1 and 13 digits.
void encode_vlq(std::int64_t value, std::string& out);

// Encodes the segments as the mappings text (numbers of a segment back to back, segments joined
// by ",", lines by ";") and takes the other fields of `map` over unchanged.
SourceMap encode_source_map(DecodedMap map);

// Keys "version", "mappings", "names", "sources", "sourcesContent", "file", then "sourceRoot" only
// when there is a source root, "ignoreList" only when it lists a source and "debugId" only when
// there is one. Absent texts are null. The JSON is written around the mappings in
// their own buffer, which can be hundreds of megabytes with hires: reserved with
// source_map_json_room() bytes to spare, it is neither copied nor grown.
std::string source_map_json(SourceMap map);
// Bytes the JSON of `map` holds besides its mappings, about: what a mappings text that becomes
// that JSON should reserve beyond its own size.
std::size_t source_map_json_room(const SourceMap& map);

// Keys "file", "sources", "source_root", "sources_content", "names", "mappings" (no version).
// Absent texts, the source root included, are null; the mappings are nested arrays: lines, then
// segments, then the four relative numbers.
std::string decoded_map_json(const DecodedMap& map);

// "data:application/json;charset=utf-8;base64," followed by the Base64 of the bytes of `json`.
std::string source_map_url(std::string_view json);

}  // namespace quillet
