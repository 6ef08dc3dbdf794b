/*
 * Turns the JSON text of a source map into an InputMap whose indices have been checked, or into an
 * error that says which field failed. read_map hands a JsonReader to read_map_value, which
 * collects the members of one object into a WrittenMap in whatever order they come and only then
 * builds the result. A map with sections goes through flattened_map and one without through
 * plain_map, and check_indices looks at either. Each section holds a map of its own, so
 * read_map_value is reached again from inside read_sections. The functions share the reader's
 * position in the text, so each must consume exactly the value it was called for.
 */
#include <algorithm>
#include <limits>
#include <string>

#include "input_map.h"
#include "json_reader.h"
#include "mappings_decoder.h"
#include "source_path.h"

namespace quillet {
namespace {

std::unexpected<EngineError> invalid(std::string reason) {
  return fail(ErrorKind::InvalidMap, reason);
}

// A failure of the reader, its reason prefixed with the field it was reading.
std::unexpected<EngineError> in_field(std::string_view field, EngineError error) {
  // Prefixes pile up from the inside out as a failure returns through nested maps: one in the
  // names of a section's map reads "sections: names: ...".
  error.reason = std::string(field) + ": " + error.reason.value_or("");
  return std::unexpected(std::move(error));
}

// skip_value yields the text it passed over; callers that want only its success or failure drop
// the text here.
Result<> forward(const Result<std::string_view>& skipped) {
  if (!skipped) return std::unexpected(skipped.error());
  return {};
}

// The fields of one map as written, before its sources are resolved or its sections placed.
struct WrittenMap {
  // Presence is kept apart from content because an empty array is accepted where a missing member
  // is not: "sources": [] passes, no "sources" at all fails.
  bool has_sources = false;
  bool has_mappings = false;
  bool has_sections = false;
  std::optional<std::string> file;
  std::optional<std::string> source_root;
  std::vector<std::optional<std::string>> sources;
  std::vector<std::optional<std::string>> sources_content;
  std::vector<std::string> names;
  // Both spellings of the list are held until the whole object is read, since either may come
  // first and plain_map prefers this one.
  std::optional<std::vector<std::int32_t>> ignore_list;
  std::optional<std::vector<std::int32_t>> google_ignore_list;
  std::optional<std::string> debug_id;
  // Pairs of a key and the text of its value, which is carried along without being interpreted.
  std::vector<std::pair<std::string, std::string>> extensions;
  MapLines mappings;
  // Of mappings read from a Base64 VLQ text, which the decoder finds on the way.
  std::optional<HighestIndices> highest;
  // Its map has already been through read_map_value, so its sources are resolved and its indices
  // checked against its own lists.
  struct Section {
    std::int32_t line;
    std::int32_t column;
    InputMap map;
  };
  std::vector<Section> sections;
};

// Declared ahead because read_sections calls it while it in turn reaches read_sections through
// read_member.
Result<InputMap> read_map_value(JsonReader& reader);

// Keeps null and the empty string apart: null gives nullopt, "" gives an empty text. A repeated
// member overwrites the earlier value, even with null.
Result<> read_optional_text(JsonReader& reader, std::optional<std::string>& out) {
  std::string text;
  Result<bool> present = reader.read_string_or_null(text);
  if (!present) return std::unexpected(present.error());
  out = *present ? std::optional(std::move(text)) : std::nullopt;
  return {};
}

// A null entry still takes a place in the list, because segments and the ignore list refer to
// entries by position. Clearing first makes the last of two members with the same key win.
Result<> read_texts(JsonReader& reader, std::vector<std::optional<std::string>>& out) {
  out.clear();
  return reader.read_array([&]() -> Result<> {
    std::optional<std::string> text;
    if (Result<> read = read_optional_text(reader, text); !read) return read;
    out.push_back(std::move(text));
    return {};
  });
}

Result<> read_names(JsonReader& reader, std::vector<std::string>& out) {
  out.clear();
  return reader.read_array([&]() -> Result<> {
    Result<std::string> name = reader.read_string();
    if (!name) return std::unexpected(name.error());
    out.push_back(std::move(*name));
    return {};
  });
}

// The list exists from the start, so an empty array counts as given: "ignoreList": [] overrides a
// filled x_google_ignoreList.
Result<> read_indices(JsonReader& reader, std::optional<std::vector<std::int32_t>>& out) {
  out.emplace();
  return reader.read_array([&]() -> Result<> {
    Result<std::int32_t> index = reader.read_index();
    if (!index) return std::unexpected(index.error());
    out->push_back(*index);
    return {};
  });
}

// "mappings" as a decoded map holds it: lines, each an array of segments of 1, 4 or 5 absolute
// numbers.
Result<> read_decoded_mappings(JsonReader& reader, MapLines& out) {
  out = {};
  Result<> lines = reader.read_array([&]() -> Result<> {
    Result<> line = reader.read_array([&]() -> Result<> {
      std::int32_t fields[5];
      int count = 0;
      Result<> segment = reader.read_array([&]() -> Result<> {
        // Tested before the value is stored, as a sixth one would be written past the end of
        // fields.
        if (count == 5) return reader.failure("a segment of more than five fields");
        Result<std::int32_t> value = reader.read_index();
        if (!value) return std::unexpected(value.error());
        fields[count++] = *value;
        return {};
      });
      if (!segment) return segment;
      // Lengths 0, 2 and 3 fail here; [4,0,2] is reported as a segment of 3 fields.
      if (count != 1 && count != 4 && count != 5) {
        return reader.failure("a segment of " + std::to_string(count) + " fields");
      }
      // A lone field is the generated column, and the other members keep their defaults, as does
      // the name of a segment of four.
      MapSegment read{fields[0]};
      if (count >= 4) read = {fields[0], fields[1], fields[2], fields[3]};
      if (count == 5) read.name = fields[4];
      out.segments.push_back(read);
      return {};
    });
    if (!line) return line;
    // An end is the running total of segments, not the length of the line: lines of 2, 0 and 1
    // segments give 2, 2, 3. An empty line must therefore still push its end, or later lines would
    // move up.
    out.line_ends.push_back(static_cast<std::uint32_t>(out.segments.size()));
    return {};
  });
  if (!lines) return lines;
  // The segments were taken in the order written, with no test of their columns on the way.
  sort_lines(out);
  return {};
}

Result<> read_mappings(JsonReader& reader, MapLines& out, std::optional<HighestIndices>& highest) {
  // Cleared first so that a repeated member in decoded form cannot leave the indices of an earlier
  // text behind, which would let check_indices skip segments it has never seen.
  highest.reset();
  if (reader.next_is('[')) return read_decoded_mappings(reader, out);
  // Base64 digits, commas and semicolons need no escape: the text is decoded where it stands.
  Result<std::optional<std::string_view>> plain = reader.read_plain_string();
  if (!plain) return std::unexpected(plain.error());
  // Declared outside the branch because the decoder reads it through a view, so it has to live
  // until decode_mappings returns.
  std::string unescaped;
  if (!*plain) {
    Result<std::string> text = reader.read_string();
    if (!text) return std::unexpected(text.error());
    unescaped = std::move(*text);
  }
  HighestIndices found;
  Result<MapLines> decoded =
      decode_mappings(*plain ? **plain : std::string_view(unescaped), &found);
  if (!decoded) {
    // The decoder names the field itself.
    EngineError error = std::move(decoded.error());
    // Cuts the ten characters of the prefix, since read_member adds it again through in_field.
    // This counts on every failure of the decoder carrying a reason that begins with it.
    error.reason = error.reason->substr(std::string_view("mappings: ").size());
    return std::unexpected(std::move(error));
  }
  out = std::move(*decoded);
  highest = found;
  return {};
}

// Both numbers must come from the same offset object, so the flags are local and a repeated offset
// starts afresh. Keys other than the two are skipped.
Result<> read_offset(JsonReader& reader, WrittenMap::Section& section) {
  bool has_line = false;
  bool has_column = false;
  Result<> read = reader.read_object([&](std::string_view key) -> Result<> {
    if (key == "line" || key == "column") {
      Result<std::int32_t> value = reader.read_index();
      if (!value) return std::unexpected(value.error());
      (key == "line" ? section.line : section.column) = *value;
      (key == "line" ? has_line : has_column) = true;
      return {};
    }
    return forward(reader.skip_value());
  });
  if (!read) return read;
  if (!has_line || !has_column) return reader.failure("an offset without line or column");
  return {};
}

Result<> read_sections(JsonReader& reader, std::vector<WrittenMap::Section>& out) {
  out.clear();
  return reader.read_array([&]() -> Result<> {
    // The -1 stands for an offset not yet read. As read_offset fails unless it finds both numbers,
    // the test of line after the object covers column too.
    WrittenMap::Section section{-1, -1, {}};
    bool has_map = false;
    Result<> read = reader.read_object([&](std::string_view key) -> Result<> {
      if (key == "offset") return read_offset(reader, section);
      if (key == "map") {
        Result<InputMap> map = read_map_value(reader);
        if (!map) return std::unexpected(map.error());
        section.map = std::move(*map);
        has_map = true;
        return {};
      }
      // Fails even if the section also holds a map.
      if (key == "url") return reader.failure("a section with a url, which is not read");
      return forward(reader.skip_value());
    });
    if (!read) return read;
    if (section.line < 0 || !has_map) return reader.failure("a section without offset or map");
    out.push_back(std::move(section));
    return {};
  });
}

// Reads the member `key`; a failure names the field.
Result<> read_member(JsonReader& reader, std::string_view key, WrittenMap& map) {
  Result<> read;
  if (key == "version") {
    Result<std::int32_t> version = reader.read_index();
    // Returned directly because the reason already names the field; passing through in_field would
    // name it twice.
    if (version && *version != 3)
      return invalid("version: " + std::to_string(*version) + ", not 3");
    read = version ? Result<>{} : std::unexpected(version.error());
  } else if (key == "file") {
    read = read_optional_text(reader, map.file);
  } else if (key == "sourceRoot") {
    read = read_optional_text(reader, map.source_root);
  } else if (key == "sources") {
    map.has_sources = true;
    read = read_texts(reader, map.sources);
  } else if (key == "sourcesContent") {
    read = read_texts(reader, map.sources_content);
  } else if (key == "names") {
    read = read_names(reader, map.names);
  } else if (key == "mappings") {
    map.has_mappings = true;
    read = read_mappings(reader, map.mappings, map.highest);
  } else if (key == "ignoreList") {
    read = read_indices(reader, map.ignore_list);
  } else if (key == "x_google_ignoreList") {
    read = read_indices(reader, map.google_ignore_list);
  } else if (key == "debugId") {
    read = read_optional_text(reader, map.debug_id);
  } else if (key == "sections") {
    map.has_sections = true;
    read = read_sections(reader, map.sections);
  } else if (key.starts_with("x_")) {
    // x_google_ignoreList has been taken by a branch above and so never lands among the
    // extensions. A key that occurs twice is kept twice, in the order written.
    Result<std::string_view> value = reader.skip_value();
    if (value) map.extensions.emplace_back(std::string(key), std::string(*value));
    read = forward(value);
  } else {
    read = forward(reader.skip_value());
  }
  if (!read) return in_field(key, std::move(read.error()));
  return {};
}

// Every index a segment or the ignore list holds must name an entry of the map. The segments are
// walked, for the one that fails, unless `highest` of them already shows that none does.
Result<> check_indices(const InputMap& map, const std::optional<HighestIndices>& highest) {
  // Signed 64-bit counts let the signed 32-bit indices be compared without any of them turning
  // into a large unsigned number.
  const auto sources = static_cast<std::int64_t>(map.sources.size());
  const auto names = static_cast<std::int64_t>(map.names.size());
  const MapLines& lines = map.mappings;
  // Without highest, as for decoded or flattened mappings, this is false and every segment is
  // walked. With 2 sources, a highest source of 1 fits and 2 does not.
  const bool segments_fit = highest && highest->source < sources && highest->name < names;
  for (std::size_t line = 0; !segments_fit && line < lines.line_count(); ++line) {
    for (std::size_t s = lines.line_begin(line); s < lines.line_ends[line]; ++s) {
      const MapSegment& segment = lines.segments[s];
      if (segment.source < sources && segment.name < names) [[likely]]
        continue;
      // When both indices are out of range, the source is the one reported. Lines are counted from
      // 1 in the message.
      if (segment.source >= sources) {
        return invalid("mappings: a segment on line " + std::to_string(line + 1) +
                       " names source " + std::to_string(segment.source) + ", past the " +
                       std::to_string(sources) + " sources");
      }
      return invalid("mappings: a segment on line " + std::to_string(line + 1) + " names name " +
                     std::to_string(segment.name) + ", past the " + std::to_string(names) +
                     " names");
    }
  }
  // Walked in any case, because highest speaks only for the segments.
  for (const std::int32_t index : map.ignore_list) {
    if (index >= sources) {
      return invalid("ignoreList: " + std::to_string(index) + " is past the " +
                     std::to_string(sources) + " sources");
    }
  }
  return {};
}

InputMap plain_map(WrittenMap written) {
  InputMap map;
  map.file = std::move(written.file);
  map.sources.reserve(written.sources.size());
  for (const std::optional<std::string>& source : written.sources) {
    // A null source is resolved as an empty text rather than left out, so that the indices after
    // it still hold.
    map.sources.push_back(resolve_source(source.value_or(""), written.source_root));
  }
  map.sources_content = std::move(written.sources_content);
  // Keeps contents parallel to sources: with 3 sources and 1 content, two absent entries are
  // added, and surplus contents are cut. flattened_map relies on this when it appends both lists
  // part by part.
  map.sources_content.resize(map.sources.size());
  map.names = std::move(written.names);
  map.ignore_list = std::move(
      written.ignore_list ? *written.ignore_list
                          : written.google_ignore_list.value_or(std::vector<std::int32_t>{}));
  map.debug_id = std::move(written.debug_id);
  map.extensions = std::move(written.extensions);
  map.mappings = std::move(written.mappings);
  return map;
}

// The sections laid one after the other: each section's segments are moved by its offset (the
// column only on its first line) and end where the next section starts.
Result<InputMap> flattened_map(WrittenMap written) {
  InputMap map;
  // These three come from the outer map alone; those of the sections' maps are not carried over.
  map.file = std::move(written.file);
  map.debug_id = std::move(written.debug_id);
  map.extensions = std::move(written.extensions);
  MapLines& lines = map.mappings;
  for (std::size_t i = 0; i < written.sections.size(); ++i) {
    const WrittenMap::Section& section = written.sections[i];
    constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();
    // The last section has no successor, so no line or column of it reaches the stop.
    std::int64_t stop_line = kUnbounded;
    std::int64_t stop_column = kUnbounded;
    if (i + 1 < written.sections.size()) {
      const WrittenMap::Section& next = written.sections[i + 1];
      // Two sections may start at the same place; the earlier one then ends where it begins.
      if (next.line < section.line || (next.line == section.line && next.column < section.column)) {
        // i counts from 0 and the section at fault is the next one, so with i at 0 the message
        // names section 2.
        return invalid("sections: section " + std::to_string(i + 2) +
                       " starts before the one before it");
      }
      stop_line = next.line;
      stop_column = next.column;
    }
    const InputMap& part = section.map;
    // Taken before the part's lists are appended: after a first part with 3 sources, source 1 of
    // the second becomes 4.
    const auto source_offset = static_cast<std::int32_t>(map.sources.size());
    const auto name_offset = static_cast<std::int32_t>(map.names.size());
    map.sources.insert(map.sources.end(), part.sources.begin(), part.sources.end());
    map.sources_content.insert(map.sources_content.end(), part.sources_content.begin(),
                               part.sources_content.end());
    map.names.insert(map.names.end(), part.names.begin(), part.names.end());
    for (const std::int32_t index : part.ignore_list)
      map.ignore_list.push_back(index + source_offset);
    for (std::size_t line = 0; line < part.mappings.line_count(); ++line) {
      const std::int64_t out_line = section.line + static_cast<std::int64_t>(line);
      if (out_line > stop_line) break;
      while (lines.line_count() <= static_cast<std::size_t>(out_line)) {
        lines.line_ends.push_back(static_cast<std::uint32_t>(lines.segments.size()));
      }
      const std::int64_t column_offset = line == 0 ? section.column : 0;
      bool stopped = false;
      for (std::size_t s = part.mappings.line_begin(line); s < part.mappings.line_ends[line]; ++s) {
        MapSegment segment = part.mappings.segments[s];
        const std::int64_t column = column_offset + segment.generated_column;
        // With sections at columns 10 and 30 of one line, a first-line segment at column 5 lands
        // on 15 and stays, while one at 20 lands on 30 and is dropped. Leaving at the first such
        // segment counts on the line being in column order.
        if (out_line == stop_line && column >= stop_column) {
          stopped = true;
          break;
        }
        if (column > INT32_MAX) return invalid("sections: a column past 32 bits");
        segment.generated_column = static_cast<std::int32_t>(column);
        // A segment without a source or name must keep its marker; adding the offset would turn it
        // into a real index.
        if (segment.source != kNoIndex) segment.source += source_offset;
        if (segment.name != kNoIndex) segment.name += name_offset;
        lines.segments.push_back(segment);
        // Keeps the end of the open line equal to the number of segments. It is the right line
        // because sections come in order and none goes beyond the line its successor starts on.
        ++lines.line_ends.back();
      }
      if (stopped) break;
    }
  }
  sort_lines(lines);
  return map;
}

Result<InputMap> read_map_value(JsonReader& reader) {
  WrittenMap written;
  Result<> read = reader.read_object(
      [&](std::string_view key) -> Result<> { return read_member(reader, key, written); });
  if (!read) return std::unexpected(read.error());
  // A flattened map's segments are its sections', moved to its own indices.
  const std::optional<HighestIndices> highest =
      written.has_sections ? std::nullopt : written.highest;
  Result<InputMap> map;
  // Sections take precedence: sources and mappings beside them are read, and can fail, but do not
  // enter the result.
  if (written.has_sections) {
    map = flattened_map(std::move(written));
  } else if (!written.has_sources || !written.has_mappings) {
    return invalid(written.has_sources ? "no mappings" : "no sources");
  } else {
    map = plain_map(std::move(written));
  }
  if (!map) return map;
  // Sections' maps pass this check on their own before they are joined, so an index too large for
  // its part fails there instead of pointing into the sources of the next.
  if (Result<> checked = check_indices(*map, highest); !checked) {
    return std::unexpected(checked.error());
  }
  return map;
}

}  // namespace

Result<InputMap> read_map(std::string_view json) {
  JsonReader reader(json);
  if (!reader.next_is('{')) {
    // The value is read through first, so that malformed text is reported as such and only a
    // well-formed value of another kind as holding no object.
    Result<std::string_view> value = reader.skip_value();
    if (!value) return std::unexpected(value.error());
    return invalid("the JSON text holds no object");
  }
  Result<InputMap> map = read_map_value(reader);
  if (!map) return map;
  // Asked only once the map itself has been read, so a failure inside the map is reported ahead of
  // one after it.
  if (Result<> end = reader.finish(); !end) return std::unexpected(end.error());
  return map;
}

}  // namespace quillet
