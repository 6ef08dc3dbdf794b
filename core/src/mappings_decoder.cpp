#include "mappings_decoder.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillet {
namespace {

constexpr std::int8_t kNotBase64 = -1;

constexpr auto kBase64Values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(kNotBase64);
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
    if (digit == kNotBase64) return VlqFault::kNotBase64;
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

Result<MapLines> decode_mappings(std::string_view text) {
  MapLines lines;
  // Segments are at most the separators plus one, and lines the semicolons plus one: counted
  // first, the lists are never copied while they grow.
  const auto semicolons = static_cast<std::size_t>(std::ranges::count(text, ';'));
  lines.segments.reserve(semicolons + static_cast<std::size_t>(std::ranges::count(text, ',')) + 1);
  lines.line_ends.reserve(semicolons + 1);
  // Relative numbers accumulate across segments and lines, the generated column within a line.
  std::int64_t state[5] = {0, 0, 0, 0, 0};
  std::size_t at = 0;
  while (true) {
    state[0] = 0;
    while (at < text.size() && text[at] != ';') {
      if (text[at] == ',') {
        ++at;
        continue;
      }
      const std::size_t start = at;
      int fields = 0;
      while (at < text.size() && text[at] != ',' && text[at] != ';') {
        if (fields == 5) return bad_mappings("a segment of more than five fields", start);
        std::int64_t delta;
        const std::size_t number_at = at;
        switch (read_vlq(text, at, delta)) {
          case VlqFault::kNone:
            break;
          case VlqFault::kNotBase64:
            return bad_mappings("a character outside Base64", at);
          case VlqFault::kCutShort:
            return bad_mappings("a number cut short", number_at);
          case VlqFault::kPast32Bits:
            return bad_mappings("a number past 32 bits", number_at);
        }
        state[fields] += delta;
        if (state[fields] < 0 || state[fields] > INT32_MAX) {
          return bad_mappings("a position or index below zero or past 32 bits", start);
        }
        ++fields;
      }
      if (fields == 2 || fields == 3) {
        return bad_mappings("a segment of " + std::to_string(fields) + " fields", start);
      }
      MapSegment segment{static_cast<std::int32_t>(state[0])};
      if (fields >= 4) {
        segment.source = static_cast<std::int32_t>(state[1]);
        segment.original_line = static_cast<std::int32_t>(state[2]);
        segment.original_column = static_cast<std::int32_t>(state[3]);
      }
      if (fields == 5) segment.name = static_cast<std::int32_t>(state[4]);
      lines.segments.push_back(segment);
    }
    lines.line_ends.push_back(static_cast<std::uint32_t>(lines.segments.size()));
    if (at >= text.size()) break;
    ++at;  // the ';'
  }
  sort_lines(lines);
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
