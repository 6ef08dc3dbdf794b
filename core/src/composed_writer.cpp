/*
 * Builds a composed map one traced segment at a time. add() first settles the segment's source and
 * name indices, then decides whether to drop it, and only then opens lines and writes numbers
 * relative to the segment kept before. move_to() and the last_ fields carry what the dropping
 * rules compare, while previous_ and previous_name_ carry what the relative numbers count from.
 * finish() comes last, once, as it gives away the contents and the output.
 */
#include "composed_writer.h"

namespace quillet {

namespace {
// Six bytes a segment of the composed map, as most relative numbers take one digit each.
constexpr std::size_t kTypicalSegmentBytes = 6;
}  // namespace

// `oldest` and the array behind `names` are referenced, not copied, and must outlive the writer.
ComposedWriter::ComposedWriter(InputMap& oldest,
                               std::span<const std::vector<std::string>* const> names,
                               std::size_t expected_segments)
    : oldest_(oldest),
      map_names_(names),
      writer_(expected_segments * kTypicalSegmentBytes),
      source_of_original_(oldest.sources.size(), kNoIndex),
      name_of_(names.size()),
      ignored_original_(oldest.sources.size(), false) {
  for (const std::int32_t index : oldest.ignore_list) {
    ignored_original_[static_cast<std::size_t>(index)] = true;
  }
}

void ComposedWriter::move_to(std::uint32_t line) {
  // Forgetting the last segment keeps the first one of a new line from being dropped as a repeat
  // of the previous line's end. The output line itself is opened in add(), once a segment is kept.
  if (line != line_ || opened_lines_ == 0) {
    line_ = line;
    last_ = Last::None;
  }
}

std::int32_t ComposedWriter::source_index(std::int32_t original) {
  std::int32_t& index = source_of_original_[static_cast<std::size_t>(original)];
  if (index != kNoIndex) return index;
  const std::string& path = oldest_.sources[static_cast<std::size_t>(original)];
  // The key views the string in oldest_, not the copy in out_.sources, which may move as that
  // vector grows. If original sources 0 and 2 have the same path, both get the index made for the
  // first one met.
  const auto [found, added] =
      source_by_path_.try_emplace(path, static_cast<std::int32_t>(out_.sources.size()));
  if (added) {
    out_.sources.push_back(path);
    content_of_.push_back(nullptr);
    ignored_.push_back(false);
  }
  index = found->second;
  return index;
}

std::int32_t ComposedWriter::name_index(NameRef name) {
  std::vector<std::int32_t>& of_map = name_of_[static_cast<std::size_t>(name.map)];
  // Sized at the first name taken from this map, so a map that gives none costs no table.
  if (of_map.empty())
    of_map.assign(map_names_[static_cast<std::size_t>(name.map)]->size(), kNoIndex);
  std::int32_t& index = of_map[static_cast<std::size_t>(name.index)];
  if (index != kNoIndex) return index;
  const std::string& text =
      (*map_names_[static_cast<std::size_t>(name.map)])[static_cast<std::size_t>(name.index)];
  const auto [found, added] =
      name_by_text_.try_emplace(text, static_cast<std::int32_t>(out_.names.size()));
  if (added) out_.names.push_back(text);
  index = found->second;
  return index;
}

void ComposedWriter::add(std::uint32_t line, std::int32_t column, const MapSegment& original,
                         NameRef name) {
  const std::string& path = oldest_.sources[static_cast<std::size_t>(original.source)];
  // A source that resolves to nothing names no source.
  if (path.empty()) return add_sourceless(line, column);
  move_to(line);
  const std::int32_t source = source_index(original.source);
  // An empty name is no name.
  const bool named =
      name.map != kNoIndex &&
      !(*map_names_[static_cast<std::size_t>(name.map)])[static_cast<std::size_t>(name.index)]
           .empty();
  const std::int32_t name_at = named ? name_index(name) : kNoIndex;
  auto& content = oldest_.sources_content[static_cast<std::size_t>(original.source)];
  // A source without content leaves the pointer set by an earlier one of the same path.
  if (content) content_of_[static_cast<std::size_t>(source)] = &*content;
  if (ignored_original_[static_cast<std::size_t>(original.source)]) {
    ignored_[static_cast<std::size_t>(source)] = true;
  }
  // No line check is needed, since move_to() has reset last_ if the line changed.
  if (last_ == Last::Source && last_source_ == source && last_line_ == original.original_line &&
      last_original_column_ == original.original_column && last_name_ == name_at) {
    return;
  }
  while (opened_lines_ <= line) {
    writer_.open_line();
    ++opened_lines_;
    previous_.generated_column = 0;
  }
  const Segment absolute{column, source, original.original_line, original.original_column};
  const Segment relative{absolute.generated_column - previous_.generated_column,
                         absolute.source_index - previous_.source_index,
                         absolute.original_line - previous_.original_line,
                         absolute.original_column - previous_.original_column};
  previous_ = absolute;
  if (named) {
    writer_.add_named(relative, name_at - previous_name_);
    // Moves only with named segments, so a name counts from the last name written, however many
    // unnamed segments lie between.
    previous_name_ = name_at;
  } else {
    writer_.add(relative);
  }
  last_ = Last::Source;
  last_source_ = source;
  last_line_ = original.original_line;
  last_original_column_ = original.original_column;
  last_name_ = name_at;
}

void ComposedWriter::add_sourceless(std::uint32_t line, std::int32_t column) {
  move_to(line);
  // Passing this check means a segment with a source was kept on this very line, so the line is
  // already open.
  if (last_ != Last::Source) return;
  writer_.add_sourceless(column - previous_.generated_column);
  // Only the column advances; the next segment's source and original position still count from the
  // last one that had a source.
  previous_.generated_column = column;
  last_ = Last::Sourceless;
}

ComposedMap ComposedWriter::finish() && {
  out_.mappings = std::move(writer_).finish();
  // Each points at the content of a source of its own.
  for (std::string* content : content_of_) {
    // content_of_ grows together with out_.sources, so the contents line up with the sources by
    // index, an empty entry standing where none was given.
    out_.sources_content.push_back(content ? std::optional(std::move(*content)) : std::nullopt);
  }
  for (std::size_t i = 0; i < ignored_.size(); ++i) {
    if (ignored_[i]) out_.ignore_list.push_back(static_cast<std::int32_t>(i));
  }
  return std::move(out_);
}

}  // namespace quillet
