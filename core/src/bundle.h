// A bundle: several edited texts joined into one text, after an intro and before an outro, with
// a separator before every source but the first. A view made for one call: it holds none of the
// texts, which must outlive it.
//
// Its map has one entry of "sources" per file: sources with the same filename share one (the
// caller makes sure they hold the same original), whose content is the first one's and which is
// listed in "ignoreList" when any of them asks; a source without a filename has an entry of its
// own, null. Entries stand in the order their first source comes; names are shared by all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillet.h"
#include "sourcemap.h"

namespace quillet {

struct BundleSource {
  const Quillet* content;
  std::optional<std::string_view> filename;
  std::string_view separator;  // before the source, when another comes before it
  bool ignore_list = false;
};

class BundleView {
 public:
  BundleView(std::string_view intro, std::span<const BundleSource> sources, std::string_view outro)
      : intro_(intro), sources_(sources), outro_(outro) {}

  std::string render() const;
  // Byte length of render(), without building it.
  std::uint64_t length() const;

  // As Quillet's maps, with `source` and `ignore_list` of the options unused: each source
  // brings its own.
  DecodedMap generate_decoded_map(SourceMapOptions options) const;
  SourceMap generate_map(SourceMapOptions options) const;
  NumberedMap generate_numbered_map(SourceMapOptions options) const;

 private:
  // The separator written before source `index`.
  std::string_view separator_before(std::size_t index) const {
    return index == 0 ? std::string_view() : sources_[index].separator;
  }
  // Fills everything but the mappings and the names, and gives each source its entry.
  void take_fields(MapFields& record, SourceMapOptions& options,
                   std::vector<std::int64_t>& entries) const;
  template <typename Sink>
  void walk(MappingBuilder<Sink>& builder, std::span<const std::int64_t> entries) const;
  template <typename Record, typename MakeSink>
  Record generate(SourceMapOptions& options, MakeSink make_sink) const;
  std::size_t expected_segments(Resolution resolution) const;
  std::size_t expected_lines() const;

  std::string_view intro_;
  std::span<const BundleSource> sources_;
  std::string_view outro_;
};

}  // namespace quillet
