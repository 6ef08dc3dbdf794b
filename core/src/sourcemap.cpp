#include "sourcemap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <utility>

#include "json_special_bytes.h"

namespace quillet {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A 64-bit number shifted left by one for its sign needs 65 bits: thirteen five-bit digits.
constexpr std::size_t kMaxVlqDigits = 13;
// Longest decimal int64 text: "-9223372036854775808".
constexpr std::size_t kMaxDecimalDigits = 20;

// Worst cases of one segment's text, its leading separator included.
constexpr std::size_t kMaxVlqSegment = 1 + 5 * kMaxVlqDigits;
constexpr std::size_t kMaxJsonSegment = 1 + 2 + 5 * kMaxDecimalDigits + 4;
// Typical sizes, for reserving: relative numbers are mostly single digits.
constexpr std::size_t kTypicalVlqSegment = 6;
constexpr std::size_t kTypicalJsonSegment = 12;

// The four numbers every segment has; the name is the optional fifth.
constexpr std::array<std::int64_t, 4> numbers(const Segment& segment) {
  return {segment.generated_column, segment.source_index, segment.original_line,
          segment.original_column};
}

// Calls visit(line_index, segments_of_that_line) for every line, empty ones included.
template <typename Visit>
void for_each_line(const SegmentLines& lines, Visit visit) {
  const std::span<const Segment> all(lines.segments);
  std::size_t begin = 0;
  for (std::size_t line = 0; line < lines.line_ends.size(); ++line) {
    const std::size_t end = lines.line_ends[line];
    visit(line, all.subspan(begin, end - begin));
    begin = end;
  }
}

// Collects the many small pieces of the mappings loops in a stack block and hands them to the
// output string in few large appends, so each piece is written through a raw pointer rather than
// by a string call per piece. flush() must run before anything else appends to the string.
class BlockWriter {
 public:
  explicit BlockWriter(std::string& out) : out_(out) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Room for `count` bytes (at most kBlockSize); write them, then hand the new end to commit().
  char* reserve(std::size_t count) {
    if (static_cast<std::size_t>(block_.data() + block_.size() - cursor_) < count) flush();
    return cursor_;
  }
  void commit(char* end) { cursor_ = end; }
  void put(char c) {
    char* p = reserve(1);
    *p = c;
    cursor_ = p + 1;
  }
  void flush() {
    out_.append(block_.data(), cursor_);
    cursor_ = block_.data();
  }

 private:
  static constexpr std::size_t kBlockSize = 4096;
  std::string& out_;
  std::array<char, kBlockSize> block_;
  char* cursor_ = block_.data();
};

constexpr char* write_vlq(std::int64_t value, char* out) {
  const bool negative = value < 0;
  // Unsigned negation keeps INT64_MIN defined: its magnitude 2^63 fits in 64 unsigned bits.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The first digit holds the sign bit and four bits of the magnitude; splitting it off first
  // spares the 65-bit intermediate that shifting the whole magnitude would need.
  std::uint64_t digit = ((magnitude & 15) << 1) | static_cast<std::uint64_t>(negative);
  magnitude >>= 4;
  while (magnitude != 0) {
    *out++ = kBase64Alphabet[digit | 32];
    digit = magnitude & 31;
    magnitude >>= 5;
  }
  *out++ = kBase64Alphabet[digit];
  return out;
}

static_assert([] {
  for (std::int64_t v = -MappingsWriter::kOneDigitOffset; v <= MappingsWriter::kOneDigitOffset;
       ++v) {
    char digits[kMaxVlqDigits];
    if (write_vlq(v, digits) != digits + 1 ||
        digits[0] != MappingsWriter::kOneDigitVlq[static_cast<std::size_t>(
                         v + MappingsWriter::kOneDigitOffset)]) {
      return false;
    }
  }
  return true;
}());

char* write_decimal(std::int64_t value, char* out) {
  return std::to_chars(out, out + kMaxDecimalDigits, value).ptr;
}

std::string mappings_text(const SegmentLines& lines) {
  MappingsWriter writer(lines.segments.size() * kTypicalVlqSegment + lines.line_ends.size());
  for_each_line(lines, [&](std::size_t, std::span<const Segment> segments) {
    writer.open_line();
    for (const Segment& segment : segments) writer.add(segment);
  });
  return std::move(writer).finish();
}

// Per byte, its text in a JSON string (the byte itself, a backslash and a letter, or \u00xx with
// lowercase hex) in the first bytes and that text's length in the last: eight bytes, so that
// each byte is written with one load and one store and no branch.
constexpr std::size_t kJsonByteSize = 8;
constexpr std::array<std::array<char, kJsonByteSize>, 256> kJsonBytes = [] {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::array<std::array<char, kJsonByteSize>, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    table[c] = {static_cast<char>(c), 0, 0, 0, 0, 0, 0, 1};
    if (c < 0x20) table[c] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15], 0, 6};
  }
  // The bytes with an escape of one letter, and their letters.
  constexpr std::string_view kNamed = "\b\t\n\f\r\"\\";
  constexpr std::string_view kLetters = "btnfr\"\\";
  for (std::size_t i = 0; i < kNamed.size(); ++i) {
    table[static_cast<unsigned char>(kNamed[i])] = {'\\', kLetters[i], 0, 0, 0, 0, 0, 2};
  }
  return table;
}();

// The longest escape, "\u00xx", for each byte.
constexpr std::size_t kMaxEscapeGrowth = 6;
// Writing a byte's whole table entry reaches this far past the longest escape.
constexpr std::size_t kEscapeOverhang = kJsonByteSize - kMaxEscapeGrowth;

// Writes the escaped form of `text` at `out`, which has room for kMaxEscapeGrowth bytes per byte
// of text and kEscapeOverhang more, and returns the end. Texts are mostly clean: a group of
// eight bytes with nothing to escape is copied whole, and the others byte by byte through
// kJsonBytes, whose branch-free writes cost less than finding each escape (a source text has a
// tab or a line feed every few bytes).
char* write_escaped(std::string_view text, char* out) {
  const auto put_byte = [&](char byte) {
    const std::array<char, kJsonByteSize>& entry = kJsonBytes[static_cast<unsigned char>(byte)];
    std::memcpy(out, entry.data(), kJsonByteSize);
    out += entry[kJsonByteSize - 1];
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (json_special_bytes(word) != 0) {
      for (std::size_t i = 0; i < 8; ++i) put_byte(text[at + i]);
    } else {
      std::memcpy(out, &word, sizeof word);
      out += sizeof word;
    }
  }
  for (; at < text.size(); ++at) put_byte(text[at]);
  return out;
}

// Written in blocks, each with room for its worst case, so that the escapes of a source text (a
// tab or a line feed every few bytes) cost no string call each and the room stays small.
void write_json(std::string& out, const std::string& text) {
  constexpr std::size_t kBlock = 4096;
  out += '"';
  for (std::size_t from = 0; from < text.size(); from += kBlock) {
    const std::string_view block = std::string_view(text).substr(from, kBlock);
    const std::size_t size = out.size();
    out.resize_and_overwrite(
        size + kMaxEscapeGrowth * block.size() + kEscapeOverhang, [&](char* data, std::size_t) {
          return static_cast<std::size_t>(write_escaped(block, data + size) - data);
        });
  }
  out += '"';
}

void write_json(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    write_json(out, *text);
  } else {
    out += "null";
  }
}

template <typename Text>
void write_json(std::string& out, const std::vector<Text>& list) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) out += ',';
    write_json(out, list[i]);
  }
  out += ']';
}

// `key` holds its quotes and colon and any comma before it.
template <typename Value>
void write_member(std::string& out, std::string_view key, const Value& value) {
  out += key;
  write_json(out, value);
}

// JSON size of a value, its separator included; a reserve hint. Source texts escape about one
// byte in twenty (tabs and line feeds), so the hint allows for one in eight.
std::size_t json_size(const std::string& text) { return text.size() + text.size() / 8 + 3; }
std::size_t json_size(const std::optional<std::string>& text) {
  return text ? json_size(*text) : 5;
}
template <typename Text>
std::size_t json_size(const std::vector<Text>& list) {
  std::size_t size = 2;
  for (const Text& text : list) size += json_size(text);
  return size;
}

// Sum over the texts both records share; the keys and brackets fit in the margin.
std::size_t shared_texts_size(const auto&... fields) {
  constexpr std::size_t kKeysMargin = 128;
  return (kKeysMargin + ... + json_size(fields));
}

// The members after "version" and "mappings", in the order source_map_json writes them.
void write_fields(std::string& out, const MapFields& map) {
  write_member(out, R"(,"names":)", map.names);
  write_member(out, R"(,"sources":)", map.sources);
  write_member(out, R"(,"sourcesContent":)", map.sources_content);
  write_member(out, R"(,"file":)", map.file);
  if (map.source_root) write_member(out, R"(,"sourceRoot":)", *map.source_root);
  if (!map.ignore_list.empty()) {
    out += R"(,"ignoreList":[)";
    for (std::size_t i = 0; i < map.ignore_list.size(); ++i) {
      if (i != 0) out += ',';
      out += std::to_string(map.ignore_list[i]);
    }
    out += ']';
  }
  if (map.debug_id) write_member(out, R"(,"debugId":)", *map.debug_id);
}

// The mappings as nested arrays of relative numbers.
void write_decoded_mappings(std::string& out, const SegmentLines& lines) {
  BlockWriter writer(out);
  writer.put('[');
  for_each_line(lines, [&](std::size_t line, std::span<const Segment> segments) {
    if (line != 0) writer.put(',');
    writer.put('[');
    for (std::size_t i = 0; i < segments.size(); ++i) {
      char* p = writer.reserve(kMaxJsonSegment);
      if (i != 0) *p++ = ',';
      *p++ = '[';
      const Segment& segment = segments[i];
      const auto values = numbers(segment);
      p = write_decimal(values[0], p);
      for (std::size_t n = 1; n < values.size(); ++n) {
        *p++ = ',';
        p = write_decimal(values[n], p);
      }
      if (segment.has_name()) {
        *p++ = ',';
        p = write_decimal(segment.name, p);
      }
      *p++ = ']';
      writer.commit(p);
    }
    writer.put(']');
  });
  writer.put(']');
  writer.flush();
}

// Two Base64 characters for each 12-bit value, so a 3-byte group takes two lookups.
constexpr auto kBase64Pairs = [] {
  std::array<std::array<char, 2>, 4096> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {kBase64Alphabet[i >> 6], kBase64Alphabet[i & 63]};
  }
  return table;
}();

char* write_base64_group(std::uint32_t group, char* out) {
  std::memcpy(out, kBase64Pairs[group >> 12].data(), 2);
  std::memcpy(out + 2, kBase64Pairs[group & 0xFFF].data(), 2);
  return out + 4;
}

}  // namespace

MappingsWriter::MappingsWriter(std::size_t expected_bytes) {
  // Never empty, so that cursor_ always points into the text's own storage.
  text_.resize_and_overwrite(std::max(expected_bytes, kMaxVlqSegment),
                             [](char*, std::size_t size) { return size; });
  cursor_ = text_.data();
  limit_ = cursor_ + text_.size();
}

void MappingsWriter::grow(std::size_t count) {
  const auto written = static_cast<std::size_t>(cursor_ - text_.data());
  // Growing keeps the bytes written and leaves the new room unfilled.
  text_.resize_and_overwrite(std::max(2 * text_.size(), written + count),
                             [](char*, std::size_t size) { return size; });
  cursor_ = text_.data() + written;
  limit_ = text_.data() + text_.size();
}

void MappingsWriter::open_line() {
  ensure(1);
  if (any_line_) *cursor_++ = ';';
  any_line_ = true;
  line_started_ = false;
}

void MappingsWriter::add_any(const Segment& relative) {
  ensure(kMaxVlqSegment);
  // A local pointer: stores through char* could alias the member, which would then be reloaded
  // after every byte.
  char* out = cursor_;
  if (line_started_) *out++ = ',';
  line_started_ = true;
  for (const std::int64_t v : numbers(relative)) out = write_vlq(v, out);
  if (relative.has_name()) out = write_vlq(relative.name, out);
  cursor_ = out;
}

void MappingsWriter::add_named(const Segment& relative, std::int64_t name) {
  add(relative);
  ensure(kMaxVlqDigits);
  cursor_ = write_vlq(name, cursor_);
}

void MappingsWriter::add_sourceless(std::int64_t generated_column) {
  ensure(1 + kMaxVlqDigits);
  if (line_started_) *cursor_++ = ',';
  line_started_ = true;
  cursor_ = write_vlq(generated_column, cursor_);
}

void MappingsWriter::repeat(std::string_view piece, std::size_t count) {
  ensure(count * piece.size());
  char* out = cursor_;
  for (std::size_t i = 0; i < count; ++i) out = std::copy(piece.begin(), piece.end(), out);
  cursor_ = out;
}

void MappingsWriter::add_unit_steps(std::size_t count) { repeat(",CAAC", count); }

void MappingsWriter::add_line_starts(std::size_t count) {
  repeat(";AACA", count);
  if (count > 0) line_started_ = true;
}

std::string MappingsWriter::finish() && {
  text_.resize(static_cast<std::size_t>(cursor_ - text_.data()));
  return std::move(text_);
}

void encode_vlq(std::int64_t value, std::string& out) {
  char digits[kMaxVlqDigits];
  out.append(digits, write_vlq(value, digits));
}

SourceMap encode_source_map(DecodedMap map) {
  SourceMap encoded;
  encoded.mappings = mappings_text(map.mappings);
  static_cast<MapFields&>(encoded) = std::move(static_cast<MapFields&>(map));
  return encoded;
}

std::size_t source_map_json_room(const SourceMap& map) {
  return shared_texts_size(map.names, map.sources, map.sources_content, map.file, map.source_root,
                           map.debug_id) +
         map.ignore_list.size() * (kMaxDecimalDigits + 1);
}

std::string source_map_json(SourceMap map) {
  constexpr std::string_view kVersionKey = R"({"version":)";
  constexpr std::string_view kMappingsKey = R"(,"mappings":")";
  std::array<char, kVersionKey.size() + 3 + kMappingsKey.size()> head;
  char* end = std::copy(kVersionKey.begin(), kVersionKey.end(), head.data());
  end = std::to_chars(end, end + 3, map.version).ptr;
  end = std::copy(kMappingsKey.begin(), kMappingsKey.end(), end);
  std::string json = std::move(map.mappings);
  json.reserve(json.size() + source_map_json_room(map));
  // Base64 digits, commas and semicolons: nothing to escape in a text that can be megabytes. The
  // head goes in front within the buffer's own room.
  json.insert(0, head.data(), static_cast<std::size_t>(end - head.data()));
  json += '"';
  write_fields(json, map);
  json += '}';
  return json;
}

std::string decoded_map_json(const DecodedMap& map) {
  const SegmentLines& lines = map.mappings;
  std::string json;
  json.reserve(
      shared_texts_size(map.file, map.sources, map.source_root, map.sources_content, map.names) +
      lines.segments.size() * kTypicalJsonSegment + lines.line_ends.size() * 3);
  write_member(json, R"({"file":)", map.file);
  write_member(json, R"(,"sources":)", map.sources);
  write_member(json, R"(,"source_root":)", map.source_root);
  write_member(json, R"(,"sources_content":)", map.sources_content);
  write_member(json, R"(,"names":)", map.names);
  json += R"(,"mappings":)";
  write_decoded_mappings(json, lines);
  json += '}';
  return json;
}

std::string source_map_url(std::string_view json) {
  constexpr std::string_view kPrefix = "data:application/json;charset=utf-8;base64,";
  const std::size_t size = kPrefix.size() + (json.size() + 2) / 3 * 4;
  const auto* bytes = reinterpret_cast<const unsigned char*>(json.data());
  std::string url;
  url.resize_and_overwrite(size, [&](char* out, std::size_t) {
    out = std::copy(kPrefix.begin(), kPrefix.end(), out);
    std::size_t i = 0;
    for (; i + 3 <= json.size(); i += 3) {
      out = write_base64_group(
          std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2], out);
    }
    // One or two bytes left: zero bits fill the group, and "=" stands for each missing byte.
    if (const std::size_t rest = json.size() - i; rest != 0) {
      const std::uint32_t second = rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0;
      out = write_base64_group(std::uint32_t{bytes[i]} << 16 | second, out);
      out[-1] = '=';
      if (rest == 1) out[-2] = '=';
    }
    return size;
  });
  return url;
}

}  // namespace quillet
