#include "mappings_decoder.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillet {
namespace {

constexpr std::int8_t kNotBase64 = -1;
constexpr std::int8_t kSeparator = -2;  // ',' and ';', which end a segment

constexpr auto kBase64Values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(kNotBase64);
  values[','] = kSeparator;
  values[';'] = kSeparator;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}();

std::unexpected<EngineError> bad_mappings(std::string_view what, std::size_t at) {
  return fail(ErrorKind::InvalidMap,
              "mappings: " + std::string(what) + " at byte " + std::to_string(at));
}

enum class VlqFault { kNone, kNotBase64, kCutShort, kPast32Bits };

// Decodes one VLQ number at text[at] (at < text.size()) into `value`, moving `at` past it.
// Numbers are kept to 32 bits, as every consumer in JavaScript keeps them. Most relative numbers
// lie within ±15 and take one digit.
VlqFault read_vlq(std::string_view text, std::size_t& at, std::int64_t& value) {
  const std::int8_t first = kBase64Values[static_cast<unsigned char>(text[at])];
  if (first >= 0 && first < 32) {
    ++at;
    value = (first & 1) != 0 ? -(first >> 1) : first >> 1;
    return VlqFault::kNone;
  }
  std::uint64_t magnitude = 0;
  int shift = 0;
  while (true) {
    if (at >= text.size()) return VlqFault::kCutShort;
    const std::int8_t digit = kBase64Values[static_cast<unsigned char>(text[at])];
    if (digit < 0) return VlqFault::kNotBase64;
    ++at;
    if (shift > 30) return VlqFault::kPast32Bits;
    magnitude |= static_cast<std::uint64_t>(digit & 31) << shift;
    shift += 5;
    if ((digit & 32) == 0) break;
  }
  const auto magnitude_value = static_cast<std::int64_t>(magnitude >> 1);
  if (magnitude_value > INT32_MAX) return VlqFault::kPast32Bits;
  value = (magnitude & 1) != 0 ? -magnitude_value : magnitude_value;
  return VlqFault::kNone;
}

}  // namespace

Result<MapLines> decode_mappings(std::string_view text, HighestIndices* highest) {
  MapLines lines;
  // Segments are at most the separators plus one: counted first, their list is never copied
  // while it grows. The count goes by blocks of 255 bytes, each counted in a byte, which the
  // compiler counts sixteen bytes or more at a time. The list of line ends, four bytes a line,
  // just grows.
  constexpr std::size_t kBlock = 255;
  std::size_t separators = 0;
  for (std::size_t block = 0; block < text.size(); block += kBlock) {
    const std::string_view part = text.substr(block, kBlock);
    std::uint8_t in_part = 0;
    for (const char c : part) in_part += static_cast<std::uint8_t>((c == ',') | (c == ';'));
    separators += in_part;
  }
  lines.segments.reserve(separators + 1);
  // Relative numbers accumulate across segments and lines, the generated column within a line.
  std::int64_t column = 0;
  std::int64_t source = 0;
  std::int64_t original_line = 0;
  std::int64_t original_column = 0;
  std::int64_t name = 0;
  std::size_t at = 0;
  std::size_t start = 0;  // of the segment being read
  // A failure: what went wrong, and at which byte.
  std::string_view fault;
  std::size_t fault_at = 0;
  // Reads the number at `at` and adds it to `value`.
  const auto field = [&](std::int64_t& value) {
    std::int64_t delta;
    const std::size_t number_at = at;
    switch (read_vlq(text, at, delta)) {
      case VlqFault::kNone:
        break;
      case VlqFault::kNotBase64:
        fault = "a character outside Base64";
        fault_at = at;
        return false;
      case VlqFault::kCutShort:
        fault = "a number cut short";
        fault_at = number_at;
        return false;
      case VlqFault::kPast32Bits:
        fault = "a number past 32 bits";
        fault_at = number_at;
        return false;
    }
    value += delta;
    if (value < 0 || value > INT32_MAX) {
      fault = "a position or index below zero or past 32 bits";
      fault_at = start;
      return false;
    }
    return true;
  };
  const auto segment_ends = [&] {
    return at >= text.size() || kBase64Values[static_cast<unsigned char>(text[at])] == kSeparator;
  };
  // A line whose columns ever fall is sorted at the end.
  bool sorted = true;
  // The sums only rise to a new highest index when they do.
  std::int64_t highest_source = kNoIndex;
  std::int64_t highest_name = kNoIndex;
  while (true) {
    column = 0;
    while (at < text.size() && text[at] != ';') {
      if (text[at] == ',') {
        ++at;
        continue;
      }
      start = at;
      const std::int64_t previous_column = column;
      if (!field(column)) return bad_mappings(fault, fault_at);
      sorted = sorted && column >= previous_column;
      MapSegment segment{static_cast<std::int32_t>(column)};
      if (!segment_ends()) {
        if (!field(source)) return bad_mappings(fault, fault_at);
        if (segment_ends()) return bad_mappings("a segment of 2 fields", start);
        if (!field(original_line)) return bad_mappings(fault, fault_at);
        if (segment_ends()) return bad_mappings("a segment of 3 fields", start);
        if (!field(original_column)) return bad_mappings(fault, fault_at);
        segment.source = static_cast<std::int32_t>(source);
        segment.original_line = static_cast<std::int32_t>(original_line);
        segment.original_column = static_cast<std::int32_t>(original_column);
        highest_source = std::max(highest_source, source);
        if (!segment_ends()) {
          if (!field(name)) return bad_mappings(fault, fault_at);
          if (!segment_ends()) return bad_mappings("a segment of more than five fields", start);
          segment.name = static_cast<std::int32_t>(name);
          highest_name = std::max(highest_name, name);
        }
      }
      lines.segments.push_back(segment);
    }
    lines.line_ends.push_back(static_cast<std::uint32_t>(lines.segments.size()));
    if (at >= text.size()) break;
    ++at;  // the ';'
  }
  if (!sorted) sort_lines(lines);
  if (highest != nullptr) {
    *highest = {static_cast<std::int32_t>(highest_source), static_cast<std::int32_t>(highest_name)};
  }
  return lines;
}

void sort_lines(MapLines& lines) {
  const auto by_column = [](const MapSegment& a, const MapSegment& b) {
    return a.generated_column < b.generated_column;
  };
  for (std::size_t line = 0; line < lines.line_count(); ++line) {
    const auto begin = lines.segments.begin() + lines.line_begin(line);
    const auto end = lines.segments.begin() + lines.line_ends[line];
    if (!std::is_sorted(begin, end, by_column)) std::stable_sort(begin, end, by_column);
  }
}

}  // namespace quillet
