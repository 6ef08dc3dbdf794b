// The writer of a composed map: takes the segments of the newest map, each traced down to the
// oldest one, in generated order, and writes them as @jridgewell/gen-mapping's maybeAddSegment
// keeps them (what @jridgewell/remapping gives), so that the composed maps agree segment for
// segment:
// - a segment that maps to no source is dropped at the start of a line and after another such
//   segment; one that maps to a source is dropped when the segment before it on its line maps to
//   the same source, line, column and name;
// - a source and a name take their index in the composed map the first time a traced segment
//   names them, dropped or not; sources that resolve to one path, and equal names, are one entry;
// - a source's content is the last one given for it; an ignored source is listed in ignoreList;
// - the composed map ends at its last line that holds a segment.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input_map.h"
#include "sourcemap.h"

namespace quillet {

struct ComposedMap {
  std::optional<std::string> file;
  std::vector<std::string> sources;
  std::vector<std::optional<std::string>> sources_content;
  std::vector<std::string> names;
  std::vector<std::int32_t> ignore_list;
  std::optional<std::string> debug_id;
  std::vector<std::pair<std::string, std::string>> extensions;
  std::string mappings;  // Base64 VLQ
};

// A name of one of the maps composed: the index of the map in the list, and of the name in it.
struct NameRef {
  std::int32_t map = kNoIndex;
  std::int32_t index = kNoIndex;
};

class ComposedWriter {
 public:
  // `oldest` names the original sources, and gives up their contents to finish(); `names` holds
  // the names of every map, by their index.
  ComposedWriter(InputMap& oldest, std::span<const std::vector<std::string>* const> names,
                 std::size_t expected_segments);

  // A segment at generated `line` and `column` (UTF-16 code units), traced to `original`, a
  // segment of the oldest map (its source, line and column are read), and named `name`.
  // Lines come in rising order, columns within a line too.
  void add(std::uint32_t line, std::int32_t column, const MapSegment& original, NameRef name);
  void add_sourceless(std::uint32_t line, std::int32_t column);

  // The sources, contents, names, ignore list and mappings; the other fields are the caller's.
  ComposedMap finish() &&;

 private:
  // Opens the lines up to `line`: segments before it on the line are gone.
  void move_to(std::uint32_t line);
  std::int32_t source_index(std::int32_t original);
  std::int32_t name_index(NameRef name);

  InputMap& oldest_;
  std::span<const std::vector<std::string>* const> map_names_;
  MappingsWriter writer_;
  ComposedMap out_;
  std::vector<std::int32_t> source_of_original_;    // by source of the oldest map
  std::vector<std::vector<std::int32_t>> name_of_;  // by map, then name there
  std::unordered_map<std::string_view, std::int32_t> source_by_path_;
  std::unordered_map<std::string_view, std::int32_t> name_by_text_;
  // The content last given for each composed source, copied at the end.
  std::vector<std::string*> content_of_;
  std::vector<bool> ignored_original_;  // by source of the oldest map
  std::vector<bool> ignored_;           // by composed source
  std::int64_t opened_lines_ = 0;
  std::uint32_t line_ = 0;  // of the last segment kept
  // The last segment kept on line_: none, one to no source, or one to a source.
  enum class Last { None, Sourceless, Source } last_ = Last::None;
  std::int32_t last_source_ = 0;
  std::int32_t last_line_ = 0;
  std::int32_t last_original_column_ = 0;
  std::int32_t last_name_ = kNoIndex;
  // What the relative numbers count from.
  Segment previous_{0, 0, 0, 0};
  std::int64_t previous_name_ = 0;
};

}  // namespace quillet
