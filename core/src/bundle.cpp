#include "bundle.h"

#include <unordered_map>
#include <utility>

namespace quillet {

std::uint64_t BundleView::length() const {
  std::uint64_t bytes = intro_.size() + outro_.size();
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    bytes += separator_before(i).size() + sources_[i].content->length();
  }
  return bytes;
}

std::string BundleView::render() const {
  std::string text;
  text.resize_and_overwrite(static_cast<std::size_t>(length()), [&](char* out, std::size_t size) {
    out = std::copy(intro_.begin(), intro_.end(), out);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      const std::string_view separator = separator_before(i);
      out = std::copy(separator.begin(), separator.end(), out);
      out = sources_[i].content->render_to(out);
    }
    std::copy(outro_.begin(), outro_.end(), out);
    return size;
  });
  return text;
}

void BundleView::take_fields(MapFields& record, SourceMapOptions& options,
                             std::vector<std::int64_t>& entries) const {
  record.file = std::move(options.file);
  record.source_root = std::move(options.source_root);
  record.debug_id = std::move(options.debug_id);
  std::unordered_map<std::string_view, std::int64_t> entry_of_file;
  std::vector<bool> ignored;
  entries.reserve(sources_.size());
  for (const BundleSource& source : sources_) {
    const auto entry = static_cast<std::int64_t>(record.sources.size());
    const auto [found, added] = source.filename ? entry_of_file.try_emplace(*source.filename, entry)
                                                : std::pair{entry_of_file.end(), true};
    if (!added) {
      entries.push_back(found->second);
      if (source.ignore_list) ignored[static_cast<std::size_t>(found->second)] = true;
      continue;
    }
    entries.push_back(entry);
    record.sources.emplace_back(source.filename);
    if (options.include_content) record.sources_content.emplace_back(source.content->original());
    ignored.push_back(source.ignore_list);
  }
  for (std::size_t entry = 0; entry < ignored.size(); ++entry) {
    if (ignored[entry]) record.ignore_list.push_back(static_cast<std::uint32_t>(entry));
  }
}

template <typename Sink>
void BundleView::walk(MappingBuilder<Sink>& builder, std::span<const std::int64_t> entries) const {
  builder.advance(intro_);
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    builder.advance(separator_before(i));
    builder.set_source(entries[i]);
    sources_[i].content->walk_map(builder);
  }
  builder.advance(outro_);
}

std::size_t BundleView::expected_segments(Resolution resolution) const {
  std::size_t segments = 0;
  for (const BundleSource& source : sources_) {
    segments += source.content->expected_segments(resolution);
  }
  return segments;
}

std::size_t BundleView::expected_lines() const {
  std::size_t lines = 0;
  for (const BundleSource& source : sources_) lines += source.content->expected_lines();
  return lines;
}

DecodedMap BundleView::generate_decoded_map(SourceMapOptions options) const {
  DecodedMap map;
  std::vector<std::int64_t> entries;
  take_fields(map, options, entries);
  SegmentList segments(expected_segments(options.resolution), expected_lines());
  NameTable names;
  MappingBuilder builder(options.resolution, segments, names);
  walk(builder, entries);
  map.names = std::move(names).finish();
  map.mappings = std::move(segments).finish();
  return map;
}

NumberedMap BundleView::generate_numbered_map(SourceMapOptions options) const {
  NumberedMap map;
  std::vector<std::int64_t> entries;
  take_fields(map, options, entries);
  SegmentNumbers numbers(expected_segments(options.resolution), expected_lines());
  NameTable names;
  MappingBuilder builder(options.resolution, numbers, names);
  walk(builder, entries);
  map.names = std::move(names).finish();
  map.mappings = std::move(numbers).finish();
  return map;
}

SourceMap BundleView::generate_map(SourceMapOptions options) const {
  SourceMap map;
  std::vector<std::int64_t> entries;
  take_fields(map, options, entries);
  MappingsText text(expected_segments(options.resolution) * kTypicalSegmentText +
                    source_map_json_room(map));
  NameTable names;
  MappingBuilder builder(options.resolution, text, names);
  walk(builder, entries);
  map.mappings = std::move(text).finish();
  map.names = std::move(names).finish();
  return map;
}

}  // namespace quillet
