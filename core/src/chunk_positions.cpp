#include "chunk_positions.h"

#include <algorithm>
#include <cassert>

namespace quillet {

namespace {

// Room of the first block, so that the few entries of a lightly edited object take one
// allocation rather than one per doubling.
constexpr std::size_t kFirstBlockRoom = 16;

constexpr auto kByStart = [](std::uint32_t offset, const auto& entry) {
  return offset < entry.start;
};

}  // namespace

std::size_t ChunkPositions::block_for(std::uint32_t offset) const {
  const std::size_t recent = recent_block_;
  if (recent < first_starts_.size() && first_starts_[recent] <= offset &&
      (recent + 1 == first_starts_.size() || offset < first_starts_[recent + 1])) {
    return recent;
  }
  // The wanted block is the one before upper_bound's answer: with first keys 0, 100 and 250,
  // offset 120 finds 250 at index 2 and gives block 1.
  const auto after = std::upper_bound(first_starts_.begin(), first_starts_.end(), offset);
  recent_block_ = after == first_starts_.begin()
                      ? 0
                      : static_cast<std::size_t>(after - first_starts_.begin() - 1);
  return recent_block_;
}

std::optional<ChunkId> ChunkPositions::starting_at(std::uint32_t offset) const {
  if (blocks_.empty()) return offset == 0 ? std::optional<ChunkId>(0) : std::nullopt;
  const std::vector<Entry>& block = blocks_[block_for(offset)];
  const auto after = std::upper_bound(block.begin(), block.end(), offset, kByStart);
  if (after == block.begin() || std::prev(after)->start != offset) return std::nullopt;
  return std::prev(after)->chunk;
}

ChunkId ChunkPositions::holding(std::uint32_t offset) const {
  if (blocks_.empty()) return 0;
  const std::vector<Entry>& block = blocks_[block_for(offset)];
  if (block.back().start <= offset) return block.back().chunk;
  const auto after = std::upper_bound(block.begin(), block.end(), offset, kByStart);
  assert(after != block.begin());
  return std::prev(after)->chunk;
}

void ChunkPositions::set(std::uint32_t start, ChunkId chunk) {
  if (blocks_.empty()) {
    blocks_.emplace_back().reserve(kFirstBlockRoom);
    blocks_.front().push_back({0, 0});
    first_starts_.push_back(0);
  }
  const std::size_t index = block_for(start);
  std::vector<Entry>& block = blocks_[index];
  const bool appended = block.back().start < start;
  if (appended) {
    block.push_back({start, chunk});
  } else {
    // The block's last start is not below `start`, so `at` lies inside the block.
    const auto at = std::lower_bound(
        block.begin(), block.end(), start,
        [](const Entry& entry, std::uint32_t offset) { return entry.start < offset; });
    if (at->start == start) {
      at->chunk = chunk;
      return;
    }
    block.insert(at, {start, chunk});
  }
  first_starts_[index] = block.front().start;
  if (block.size() < kBlockCapacity) return;
  // Full: the upper part moves to a new block right after this one. Entries that come in rising
  // order (edits in source order) keep the block full and start the new one with the last; others
  // split it in halves, leaving room on both sides.
  const std::size_t kept = appended ? kBlockCapacity - 1 : kBlockCapacity / 2;
  std::vector<Entry> upper;
  upper.reserve(kBlockCapacity);
  upper.assign(block.begin() + static_cast<std::ptrdiff_t>(kept), block.end());
  block.resize(kept);
  first_starts_.insert(first_starts_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                       upper.front().start);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(upper));
}

}  // namespace quillet
