#include "composed_map_json.h"

#include <charconv>

#include "mappings_decoder.h"
#include "sourcemap.h"

namespace quillet {

namespace {

std::vector<std::optional<std::string>> as_optional(std::vector<std::string> sources) {
  std::vector<std::optional<std::string>> optional;
  optional.reserve(sources.size());
  for (std::string& source : sources) optional.emplace_back(std::move(source));
  return optional;
}

void write_number(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Lines of segments, each segment its numbers relative to the segment before, as the encoded
// form holds them: the generated column within the line, the others across lines.
std::string decoded_mappings(const MapLines& lines) {
  std::string out = "[";
  std::int64_t previous[5] = {0, 0, 0, 0, 0};
  for (std::size_t line = 0; line < lines.line_count(); ++line) {
    if (line != 0) out += ',';
    out += '[';
    previous[0] = 0;
    for (std::size_t s = lines.line_begin(line); s < lines.line_ends[line]; ++s) {
      const MapSegment& segment = lines.segments[s];
      if (s != lines.line_begin(line)) out += ',';
      const std::int64_t numbers[5] = {segment.generated_column, segment.source,
                                       segment.original_line, segment.original_column,
                                       segment.name};
      const int count = segment.source == kNoIndex ? 1 : segment.name == kNoIndex ? 4 : 5;
      out += '[';
      for (int i = 0; i < count; ++i) {
        if (i != 0) out += ',';
        write_number(out, numbers[i] - previous[i]);
        previous[i] = numbers[i];
      }
      out += ']';
    }
    out += ']';
  }
  out += ']';
  return out;
}

}  // namespace

std::string composed_map_json(ComposedMap map) {
  SourceMap encoded;
  encoded.mappings = std::move(map.mappings);
  encoded.names = std::move(map.names);
  encoded.sources = as_optional(std::move(map.sources));
  encoded.sources_content = std::move(map.sources_content);
  encoded.file = std::move(map.file);
  return source_map_json(std::move(encoded));
}

// The decoded map's fields are written by decoded_map_json, around mappings left empty, which
// are then written here: its segments hold four numbers only.
std::string composed_decoded_map_json(ComposedMap map) {
  // The composed mappings are this engine's own text, which always decodes.
  const MapLines lines = decode_mappings(map.mappings).value_or(MapLines{});
  DecodedMap fields;
  fields.file = std::move(map.file);
  fields.sources = as_optional(std::move(map.sources));
  fields.sources_content = std::move(map.sources_content);
  fields.names = std::move(map.names);
  std::string json = decoded_map_json(fields);
  constexpr std::string_view kEmptyMappings = "[]}";
  json.resize(json.size() - kEmptyMappings.size());
  json += decoded_mappings(lines);
  json += '}';
  return json;
}

}  // namespace quillet
