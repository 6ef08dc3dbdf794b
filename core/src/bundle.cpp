/*
 * Joins the sources of a bundle into one text and builds the source map of that text. length,
 * render and walk go over the same pieces in the same order: intro, then each source after its
 * separator, then outro. render sizes its buffer with length, and walk's positions are right only
 * if it passes over exactly what render writes. The three map functions share generate and differ
 * in the record they fill and the sink that collects the segments.
 */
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
  // The size handed to the callback may exceed the one asked for (libstdc++ 12 passes the grown
  // capacity), so the length is what was written.
  const auto bytes = static_cast<std::size_t>(length());
  // length() must not fall short of what is copied here, since the copies check no bounds.
  text.resize_and_overwrite(bytes, [&](char* const begin, std::size_t) {
    char* out = std::copy(intro_.begin(), intro_.end(), begin);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      const std::string_view separator = separator_before(i);
      out = std::copy(separator.begin(), separator.end(), out);
      out = sources_[i].content->render_to(out);
    }
    out = std::copy(outro_.begin(), outro_.end(), out);
    return static_cast<std::size_t>(out - begin);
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
    // The index this source's entry gets if it turns out to be new.
    const auto entry = static_cast<std::int64_t>(record.sources.size());
    // try_emplace leaves a known filename's entry as it is. With filenames a, none, a, the entries
    // are 0, 1, 0 and the record gets two sources. The keys are views of the caller's filenames,
    // so nothing is copied.
    const auto [found, added] = source.filename ? entry_of_file.try_emplace(*source.filename, entry)
                                                : std::pair{entry_of_file.end(), true};
    if (!added) {
      entries.push_back(found->second);
      // `ignored` grows with record.sources, so a shared entry's index is always in range. A later
      // source can set the flag but not clear it.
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
    // Must come before walk_map, so that the segments of this source go to its own entry.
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

// The walk of every map: `make_sink(fields)` makes the sink the segments go to, once the fields
// but the names are filled, and the sink's finish() gives the mappings.
template <typename Record, typename MakeSink>
Record BundleView::generate(SourceMapOptions& options, MakeSink make_sink) const {
  Record map;
  std::vector<std::int64_t> entries;
  // Runs before make_sink, which may measure the filled fields. It moves strings out of `options`
  // but leaves the resolution, which is still read below.
  take_fields(map, options, entries);
  auto sink = make_sink(map);
  NameTable names;
  MappingBuilder builder(options.resolution, sink, names);
  walk(builder, entries);
  map.mappings = std::move(sink).finish();
  // Taken only after the walk over every source, as one table serves them all.
  map.names = std::move(names).finish();
  return map;
}

DecodedMap BundleView::generate_decoded_map(SourceMapOptions options) const {
  return generate<DecodedMap>(options, [&](const MapFields&) {
    return SegmentList(expected_segments(options.resolution), expected_lines());
  });
}

NumberedMap BundleView::generate_numbered_map(SourceMapOptions options) const {
  return generate<NumberedMap>(options, [&](const MapFields&) {
    return SegmentNumbers(expected_segments(options.resolution), expected_lines());
  });
}

// The mappings text is reserved with room for the JSON that source_map_json writes around it.
SourceMap BundleView::generate_map(SourceMapOptions options) const {
  // `fields` has its sources and contents by now, while mappings and names are still empty.
  return generate<SourceMap>(options, [&](const SourceMap& fields) {
    return MappingsText(expected_segments(options.resolution) * kTypicalSegmentText +
                        source_map_json_room(fields));
  });
}

}  // namespace quillet
