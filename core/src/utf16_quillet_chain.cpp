/*
 * Holds the members that copy, slice, move, indent and overwrite in batches by UTF-16 position.
 * Ranges pass through ordered_range, and their byte offsets go to the byte-offset object's member
 * of the same name. slice and move first ask that object whether it would refuse the offsets;
 * overwrite_all rewords its failure afterwards, from the indices it kept. The two that take many
 * ranges convert them all before the edit starts, so a bad position leaves the text unchanged.
 */
#include <cassert>
#include <vector>

#include "utf16_failure.h"
#include "utf16_quillet.h"

namespace quillet {

Result<Utf16Quillet::Range> Utf16Quillet::ordered_range(std::int64_t start,
                                                        std::int64_t end) const {
  Result<Range> checked = range(start, end);
  // Equal ends pass, so each caller decides what an empty range means.
  if (checked && checked->start > checked->end) {
    return utf16_failure::start_after_end(checked->start, checked->end, original_units());
  }
  return checked;
}

// Tests the start before the end, but names the whole range whichever cut is refused.
Result<> Utf16Quillet::check_cuts(const Range& r) const {
  for (const std::uint32_t offset : {r.start_offset, r.end_offset}) {
    if (Result<> checked = bytes_.check_split(offset); !checked) {
      return std::unexpected(
          utf16_failure::over_range(checked.error(), r.start, r.end, original_units()));
    }
  }
  return {};
}

// The table depends on the original alone, so a plain copy serves the clone whatever edits bytes_
// holds.
Utf16Quillet Utf16Quillet::clone() const { return Utf16Quillet(bytes_.clone(), positions_); }

Result<std::string> Utf16Quillet::slice(std::int64_t start, std::int64_t end) const {
  const Result<Range> checked = ordered_range(start, end);
  if (!checked) return std::unexpected(checked.error());
  const Range& r = *checked;
  const struct {
    std::string_view what;
    std::uint32_t index;
    std::uint32_t offset;
  } ends[] = {{"start", r.start, r.start_offset}, {"end", r.end, r.end_offset}};
  for (const auto& at : ends) {
    // Only the fact of the refusal is used; the reason is written anew with the UTF-16 index. When
    // both ends are refused, the start is the one reported.
    if (!bytes_.check_outside_edits(at.offset)) {
      return utf16_failure::inside_edited(at.what, at.index, original_units());
    }
  }
  return bytes_.slice(r.start_offset, r.end_offset);
}

Result<> Utf16Quillet::move(std::int64_t start, std::int64_t end, std::int64_t index) {
  const Result<Range> checked = ordered_range(start, end);
  if (!checked) return std::unexpected(checked.error());
  const Range& r = *checked;
  std::uint32_t at = 0;
  std::uint32_t at_offset = 0;
  // Unlike an insert's index, this one may be negative and count back, and one past the end is
  // refused.
  if (!resolve(index, at, at_offset)) return refusal("index", index);
  // Both comparisons are strict: for the range 4 to 8, indices 5 to 7 are refused, while 4 and 8
  // are allowed.
  if (at > r.start && at < r.end) {
    return utf16_failure::index_inside_range(at, r.start, r.end, original_units());
  }
  // An empty range moves nothing, so its cuts are not checked, but a bad index has already been
  // refused above.
  if (r.start == r.end) return {};
  if (Result<> cuts = check_cuts(r); !cuts) return cuts;
  if (Result<> cut = bytes_.check_split(at_offset); !cut) {
    return std::unexpected(utf16_failure::at_index(cut.error(), at, original_units()));
  }
  Result<> done = bytes_.move(r.start_offset, r.end_offset, at_offset);
  // The range, the index and all three cuts have been checked, so a failure here means that these
  // checks no longer match what bytes_.move refuses.
  assert(done.has_value());
  return done;
}

Result<> Utf16Quillet::indent(std::optional<std::string_view> prefix,
                              std::span<const OriginalRange> excluded, bool at_line_start) {
  std::vector<OriginalRange> offsets;
  offsets.reserve(excluded.size());
  for (const OriginalRange& range : excluded) {
    // Each excluded range is checked by itself; none is compared with the others here.
    const Result<Range> checked = ordered_range(range.start, range.end);
    if (!checked) return std::unexpected(checked.error());
    offsets.push_back({checked->start_offset, checked->end_offset});
  }
  return bytes_.indent(prefix, offsets, at_line_start);
}

// The byte-offset object checks what the cuts would refuse; its failure names the match, whose
// range is told here in UTF-16 indices.
Result<> Utf16Quillet::overwrite_all(std::span<const Replacement> batch) {
  std::vector<Replacement> offsets;
  offsets.reserve(batch.size());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  ranges.reserve(batch.size());
  for (const Replacement& replacement : batch) {
    const Result<Range> checked = ordered_range(replacement.start, replacement.end);
    if (!checked) return std::unexpected(checked.error());
    const Range& r = *checked;
    // A match may touch the one before it but not reach into it: after 2 to 5, a start of 5 passes
    // and a start of 4 is refused.
    if (!ranges.empty() && r.start < ranges.back().second) {
      return utf16_failure::unordered_match(r.start, ranges.back().second, original_units());
    }
    ranges.emplace_back(r.start, r.end);
    offsets.push_back({r.start_offset, r.end_offset, replacement.content, replacement.options});
  }
  auto done = bytes_.overwrite_all(offsets);
  if (!done) {
    // `ranges` and `offsets` are filled in step, so the failure's index into the batch picks the
    // same match here. Skipping an entry in only one of them would name the wrong range.
    const auto [start, end] = ranges[done.error().index];
    return std::unexpected(
        utf16_failure::over_range(std::move(done.error().error), start, end, original_units()));
  }
  return {};
}

}  // namespace quillet
