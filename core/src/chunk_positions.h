// Ordered index of the chain: every chunk whose piece of the original is non-empty, keyed by
// its start offset. Finding the chunk that holds an offset costs O(log n) in the number of
// chunks, whatever the order of the edits, and a few comparisons for offsets that come in order.
//
// The entries are kept in sorted blocks of at most kBlockCapacity, with the first key of each
// block in a separate sorted list: a lookup is two binary searches over contiguous memory, and an
// insertion moves at most one block's worth of entries (plus, when a block splits, one key per
// block). That keeps the index at 8 bytes a chunk and in cache far better than a node-based tree.
//
// A new index holds one entry, chunk 0 under offset 0: the one chunk of an object not yet cut,
// which covers the whole original. It takes no memory until a second entry comes, so the many
// objects made and never edited, or edited only at their ends, never allocate it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "chunk.h"

namespace quillet {

class ChunkPositions {
 public:
  // The chunk that starts exactly at `offset`, if any.
  std::optional<ChunkId> starting_at(std::uint32_t offset) const;
  // The chunk whose range holds `offset`: the one with the greatest start not above it. The
  // index must hold an entry at or below `offset`.
  ChunkId holding(std::uint32_t offset) const;

  // Enters `chunk` under `start`, replacing the chunk entered there before (a cut at a chunk's
  // start leaves that chunk empty, so it no longer belongs in the index).
  void set(std::uint32_t start, ChunkId chunk);

  // Replaces every entry's chunk with renumbered(chunk), visiting the entries in rising order of
  // their starts. Before each, ahead(chunk) is called with the chunk of the entry kLookahead
  // places further on (in the next block, past a block's end, where that one is long enough), so
  // that the caller can fetch its memory early. A chunk fetched from a random place takes a
  // memory latency (100 ns and more) and the renumbering takes one about every 13 ns, so about
  // that many fetches must be in flight to hide it.
  static constexpr std::size_t kLookahead = 24;
  template <typename Renumbered, typename Ahead>
  void renumber(Renumbered&& renumbered, Ahead&& ahead) {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      std::vector<Entry>& block = blocks_[b];
      const std::vector<Entry>* const next = b + 1 < blocks_.size() ? &blocks_[b + 1] : nullptr;
      for (std::size_t i = 0; i < block.size(); ++i) {
        const std::size_t later = i + kLookahead;
        if (later < block.size()) {
          ahead(block[later].chunk);
        } else if (next != nullptr && later - block.size() < next->size()) {
          ahead((*next)[later - block.size()].chunk);
        }
        block[i].chunk = renumbered(block[i].chunk);
      }
    }
  }

  // Heap bytes of the index, in constant time: the first block grows to kBlockCapacity entries
  // before it splits, and every later block is made with room for that many.
  std::size_t held_bytes() const {
    const std::size_t entries =
        blocks_.empty() ? 0 : blocks_.front().capacity() + (blocks_.size() - 1) * kBlockCapacity;
    return blocks_.capacity() * sizeof(std::vector<Entry>) + entries * sizeof(Entry) +
           first_starts_.capacity() * sizeof(std::uint32_t);
  }

 private:
  struct Entry {
    std::uint32_t start;
    ChunkId chunk;
  };
  static constexpr std::size_t kBlockCapacity = 512;

  // Index of the block that would hold `offset`: the last whose first key is not above it.
  std::size_t block_for(std::uint32_t offset) const;

  std::vector<std::vector<Entry>> blocks_;
  std::vector<std::uint32_t> first_starts_;  // first_starts_[i] == blocks_[i].front().start
  // The block of the last lookup or insertion. Edits mostly arrive in source order (an AST walk),
  // so the next offset mostly falls in the same block, past its last entry; block_for checks it
  // against first_starts_ before searching, so it needs no care when blocks are added.
  mutable std::size_t recent_block_ = 0;
};

}  // namespace quillet
