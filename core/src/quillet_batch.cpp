#include <cassert>
#include <vector>

#include "quillet.h"

namespace quillet {

namespace {

constexpr std::string_view kUnordered = "replacements must be in rising order and not overlap";

}  // namespace

Result<std::pair<std::uint32_t, std::uint32_t>> Quillet::check_replacement(
    const Replacement& replacement) const {
  const auto range = normalize_range(replacement.start, replacement.end);
  if (!range) return range;
  for (const std::uint32_t offset : {range->first, range->second}) {
    if (Result<> checked = check_split(offset); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }
  return range;
}

// Ranges in rising order that do not overlap cut only chunks at or past the end of the ones
// before, so checks made before the first edit still hold when each edit is made. An empty range
// inserts left of its offset: text attached there is in the outro of the chunk that ends there,
// which no later range of the batch reaches.
std::expected<void, BatchFailure> Quillet::overwrite_all(std::span<const Replacement> batch) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  ranges.reserve(batch.size());
  for (const Replacement& replacement : batch) {
    const auto refused = [&](EngineError error) {
      return std::unexpected(BatchFailure{ranges.size(), std::move(error)});
    };
    const auto range = check_replacement(replacement);
    if (!range) return refused(range.error());
    if (!ranges.empty() && range->first < ranges.back().second) {
      return refused(fail(ErrorKind::OutOfRange, kUnordered).error());
    }
    ranges.push_back(*range);
  }
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const auto [from, to] = ranges[i];
    const Result<> done = from == to ? append_left(from, batch[i].content)
                                     : overwrite(from, to, batch[i].content, batch[i].options);
    assert(done.has_value());
    if (!done) return std::unexpected(BatchFailure{i, std::move(done.error())});
  }
  return {};
}

}  // namespace quillet
