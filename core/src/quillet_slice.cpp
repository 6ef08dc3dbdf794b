#include <algorithm>

#include "quillet.h"

namespace quillet {

namespace {

constexpr std::string_view kInsideEdited = "position is inside overwritten or removed text";

}  // namespace

// A chunk whose content still is the original's text (unedited, or what a trim kept of it) can
// be entered anywhere: the slice takes the part of that text inside its range.
Result<> Quillet::check_outside_edits(std::uint32_t offset) const {
  if (offset >= original_size()) return {};
  const Chunk& holder = chunks_[positions_.holding(offset)];
  if (holder.start < offset && !holder.holds_original_text()) {
    return fail(ErrorKind::InsideEdited, kInsideEdited);
  }
  return {};
}

Result<std::string> Quillet::slice(std::int64_t start, std::int64_t end) const {
  const auto range = normalize_range(start, end);
  if (!range) return std::unexpected(range.error());
  const auto [from, to] = *range;
  for (const std::uint32_t offset : {from, to}) {
    if (Result<> checked = check_outside_edits(offset); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }
  std::string text;
  // An empty range holds nothing, not even what is attached at its one position (the walk below
  // would take the last chunk's outro for one at the end).
  if (from == to) return text;
  // The zero chunk holds what is attached left of 0, never inside a range: the walk starts at
  // the chunk holding `from`, which is not it.
  for (ChunkId id = positions_.holding(from); id != kNoChunk && chunks_[id].start < to;
       id = source_next(id)) {
    const Chunk& c = chunks_[id];
    if (c.start >= from) text += c.intro.view();
    if (c.holds_original_text()) {
      const std::uint32_t part_from = std::max(from, c.content_start());
      const std::uint32_t part_to = std::min(to, c.content_end());
      if (part_from < part_to) text += original_.substr(part_from, part_to - part_from);
    } else {
      text += c.content(original_);
    }
    if (c.end <= to) text += c.outro.view();
  }
  return text;
}

}  // namespace quillet
