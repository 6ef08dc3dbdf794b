// Ordered index of the chain: every chunk whose piece of the original is non-empty, keyed by
// its start offset. Finding the chunk that holds an offset costs O(log n) in the number of
// chunks, whatever the order of the edits.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "chunk.h"

namespace quillet {

class ChunkPositions {
 public:
  // The chunk that starts exactly at `offset`, if any.
  std::optional<ChunkId> starting_at(std::uint32_t offset) const {
    const auto it = by_start_.find(offset);
    if (it == by_start_.end()) return std::nullopt;
    return it->second;
  }
  // The chunk whose range holds `offset`; the caller ensures offset < byte length.
  ChunkId holding(std::uint32_t offset) const { return std::prev(by_start_.upper_bound(offset))->second; }

  // Enters `chunk` under `start`, replacing the chunk entered there before (a cut at a chunk's
  // start leaves that chunk empty, so it no longer belongs in the index).
  void set(std::uint32_t start, ChunkId chunk) { by_start_.insert_or_assign(start, chunk); }

 private:
  std::map<std::uint32_t, ChunkId> by_start_;
};

}  // namespace quillet
