/*
 * Converts a composed map into the two record forms, moving its strings instead of copying them.
 * Both conversions share fields_of, which takes all they need but the mappings; those are passed
 * on as text for a SourceMap, or decoded and added number by number for a NumberedMap. The JSON is
 * written from the SourceMap form.
 */
#include "composed_map_json.h"

#include "mapping.h"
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

// The fields of both records; the x_ fields have no place in them.
template <typename Record>
Record fields_of(ComposedMap& map) {
  // Empties the fields it takes from the caller's map but leaves `mappings` alone, so the callers
  // can still read that afterwards.
  Record record;
  record.file = std::move(map.file);
  record.sources = as_optional(std::move(map.sources));
  record.sources_content = std::move(map.sources_content);
  record.names = std::move(map.names);
  record.ignore_list.assign(map.ignore_list.begin(), map.ignore_list.end());
  record.debug_id = std::move(map.debug_id);
  return record;
}

}  // namespace

SourceMap as_source_map(ComposedMap map) {
  SourceMap record = fields_of<SourceMap>(map);
  record.mappings = std::move(map.mappings);
  return record;
}

std::string composed_map_json(ComposedMap map) {
  return source_map_json(as_source_map(std::move(map)));
}

NumberedMap as_numbered_map(ComposedMap map) {
  // The composed mappings are this engine's own text, which always decodes.
  const MapLines lines = decode_mappings(map.mappings).value_or(MapLines{});
  NumberedMap record = fields_of<NumberedMap>(map);
  SegmentNumbers numbers(lines.segments.size(), lines.line_count());
  for (std::size_t line = 0; line < lines.line_count(); ++line) {
    // Opened for lines without segments too, or the segments after an empty line would move up.
    numbers.open_line();
    for (std::size_t s = lines.line_begin(line); s < lines.line_ends[line]; ++s) {
      const MapSegment& segment = lines.segments[s];
      // An absent name is kNoIndex in decoded segments and kNoName in the record's, so it is
      // translated here.
      numbers.add(Segment{segment.generated_column, segment.source, segment.original_line,
                          segment.original_column,
                          segment.name == kNoIndex ? kNoName : segment.name});
    }
  }
  record.mappings = std::move(numbers).finish();
  return record;
}

}  // namespace quillet
