/*
 * Builds the table of non-ASCII runs and answers index lookups from it. A lookup finds the last
 * run that starts at or before the index, then calculates inside that run or counts on through the
 * ASCII after it. The run found is remembered in the mutable last_, so even const lookups write to
 * the object, and concurrent ones on one table need outside synchronisation.
 */
#include "utf16_positions.h"

#include <algorithm>

#include "utf8.h"

namespace quillet {

void Utf16Positions::Builder::add(std::uint32_t index, std::uint32_t offset, std::uint32_t units,
                                  std::uint32_t bytes) {
  if (!runs_.empty()) {
    Run& last = runs_.back();
    // An ASCII character in between leaves a gap in the indices and so starts a new run. Comparing
    // indices is enough: where they join up, the byte offsets do too.
    if (last.units == units && last.bytes == bytes && last.end_index() == index) {
      ++last.count;
      return;
    }
  }
  runs_.push_back(
      {index, offset, 1, static_cast<std::uint16_t>(units), static_cast<std::uint16_t>(bytes)});
}

Utf16Positions Utf16Positions::Builder::finish(std::uint32_t units) && {
  runs_.shrink_to_fit();
  return Utf16Positions(std::move(runs_), units);
}

Utf16Positions Utf16Positions::of_utf8(std::string_view text) {
  Builder builder;
  std::uint32_t index = 0;
  constexpr std::size_t kWord = 8;
  for (std::size_t at = 0; at < text.size();) {
    // An ASCII word holds only whole characters, so `at` stays on a character boundary. A mixed
    // word is stepped through one character at a time until a full ASCII word follows again.
    if (at + kWord <= text.size() && utf8::is_ascii(text.substr(at, kWord))) {
      at += kWord;
      index += kWord;
      continue;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t bytes = utf8::sequence_length(lead);
    if (bytes == 1) {
      ++at;
      ++index;
      continue;
    }
    const std::uint32_t units = bytes == 4 ? 2 : 1;
    builder.add(index, static_cast<std::uint32_t>(at), units, static_cast<std::uint32_t>(bytes));
    at += bytes;
    index += units;
  }
  return std::move(builder).finish(index);
}

std::size_t Utf16Positions::run_before(std::uint32_t index) const {
  const auto starts_after = [&](std::size_t run) {
    return run < runs_.size() && runs_[run].index > index;
  };
  // The run found last, or the one after it, serves most lookups.
  for (std::size_t run = last_; run < last_ + 2 && run < runs_.size(); ++run) {
    if (runs_[run].index <= index && (run + 1 == runs_.size() || starts_after(run + 1))) {
      return last_ = run;
    }
  }
  const auto after =
      std::upper_bound(runs_.begin(), runs_.end(), index,
                       [](std::uint32_t at, const Run& run) { return at < run.index; });
  // Only ASCII comes before the first run, so offset_in_runs gives such an index back unchanged.
  if (after == runs_.begin()) return runs_.size();
  return last_ = static_cast<std::size_t>(after - runs_.begin()) - 1;
}

std::optional<std::uint32_t> Utf16Positions::offset_in_runs(std::uint32_t index) const {
  const std::size_t found = run_before(index);
  if (found == runs_.size()) return index;
  const Run& run = runs_[found];
  const std::uint32_t into = index - run.index;
  // The text after a run is ASCII up to the next one. Two three-byte characters at index 4, offset
  // 4 end at index 6, offset 10, so index 8 is offset 12.
  if (index >= run.end_index()) return run.end_offset() + (index - run.end_index());
  // Only a run of surrogate pairs can leave a remainder. With pairs from index 3, offset 3, index
  // 4 splits a pair, while index 5 gives 3 + 2 / 2 * 4 = 7.
  if (into % run.units != 0) return std::nullopt;
  return run.offset + into / run.units * run.bytes;
}

}  // namespace quillet
