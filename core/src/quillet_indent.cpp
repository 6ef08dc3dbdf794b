#include <string>
#include <vector>

#include "indentation.h"
#include "quillet.h"
#include "quillet_counting.h"

namespace quillet {

namespace {

// Puts `prefix` at the line starts of `text`, an intro or outro.
void indent_text(TwoEndedText& text, std::string_view prefix, bool& at_line_start,
                 Utf16Length& units) {
  if (std::optional<std::string> prefixed = prefix_lines(text.view(), prefix, at_line_start)) {
    units.take(text.view());
    units.add(*prefixed);
    text.clear();
    text.append(*prefixed);
  }
}

}  // namespace

// Original text keeps its mapping: each line start inside it becomes a cut, with the prefix in
// the intro of the chunk that starts there. Any other content, a trimmed part of the original
// included (an edited chunk may not be cut), takes the prefix into its text.
ChunkId Quillet::indent_content(ChunkId id, std::string_view prefix, const Exclusions& excluded,
                                bool& at_line_start) {
  if (chunks_[id].is_edited()) {
    const std::string_view here = excluded.holds(chunks_[id].start) ? "" : prefix;
    const std::string_view content = chunks_[id].content(original_);
    if (std::optional<std::string> prefixed = prefix_lines(content, here, at_line_start)) {
      units_.take(content);
      units_.add(*prefixed);
      counting_chunk(chunks_[id], [&] {
        chunks_[id].set_content(original_, *prefixed, contents_, id);
        return true;
      });
    }
    return id;
  }
  const std::uint32_t start = chunks_[id].start;
  const std::string_view piece = chunks_[id].original(original_);
  for_each_line_start(piece, at_line_start, [&](std::size_t at) {
    const auto offset = static_cast<std::uint32_t>(start + at);
    if (excluded.holds(offset)) return;
    // An unedited chunk may always be cut.
    if (offset != start) id = *split_chunk(id, offset);
    units_.add(prefix);
    counting_chunk(chunks_[id], [&] {
      chunks_[id].intro.append(prefix);
      return true;
    });
  });
  return id;
}

Result<> Quillet::indent(std::optional<std::string_view> prefix_text,
                         std::span<const OriginalRange> excluded_ranges, bool at_line_start) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  ranges.reserve(excluded_ranges.size());
  for (const OriginalRange& range : excluded_ranges) {
    const auto normalized = normalize_range(range.start, range.end);
    if (!normalized) return std::unexpected(normalized.error());
    ranges.push_back(*normalized);
  }
  const std::string guessed = prefix_text ? std::string() : guess_indentation(original_);
  const std::string_view prefix = prefix_text.value_or(guessed);
  if (prefix.empty()) return {};
  const Exclusions excluded(std::move(ranges));

  counting_text(intro_, [&] {
    indent_text(intro_, prefix, at_line_start, units_);
    return true;
  });
  for (ChunkId id = first_chunk_; id != kNoChunk; id = chunks_[id].next) {
    counting_chunk(chunks_[id], [&] {
      indent_text(chunks_[id].intro, excluded.holds(chunks_[id].start) ? "" : prefix, at_line_start,
                  units_);
      return true;
    });
    id = indent_content(id, prefix, excluded, at_line_start);
    counting_chunk(chunks_[id], [&] {
      indent_text(chunks_[id].outro, excluded.holds_left_of(chunks_[id].end) ? "" : prefix,
                  at_line_start, units_);
      return true;
    });
  }
  counting_text(outro_, [&] {
    indent_text(outro_, prefix, at_line_start, units_);
    return true;
  });
  compact_contents();
  return {};
}

}  // namespace quillet
