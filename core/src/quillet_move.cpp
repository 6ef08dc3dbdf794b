#include <vector>

#include "quillet.h"

namespace quillet {

namespace {

constexpr std::string_view kIndexInsideRange = "index is inside the range to move";

}  // namespace

void Quillet::count_link(ChunkId from, ChunkId to, bool added) {
  if (from == kNoChunk || to == kNoChunk) return;
  const std::size_t jump = to != from + 1 ? 1 : 0;
  const std::size_t unordered = chunks_[to].start != chunks_[from].end ? 1 : 0;
  if (added) {
    jumps_ += jump;
    unordered_links_ += unordered;
  } else {
    jumps_ -= jump;
    unordered_links_ -= unordered;
  }
}

void Quillet::join(ChunkId from, ChunkId to) {
  if (from == kNoChunk) {
    first_chunk_ = to;
  } else {
    chunks_[from].next = to;
  }
  if (to == kNoChunk) {
    last_chunk_ = from;
  } else {
    chunks_[to].previous = from;
  }
  count_link(from, to, true);
}

void Quillet::detach(ChunkId id) {
  const ChunkId previous = chunks_[id].previous;
  const ChunkId next = chunks_[id].next;
  count_link(previous, id, false);
  count_link(id, next, false);
  join(previous, next);
}

void Quillet::insert_after(ChunkId anchor, ChunkId id) {
  const ChunkId next = anchor == kNoChunk ? first_chunk_ : chunks_[anchor].next;
  count_link(anchor, next, false);
  join(anchor, id);
  join(id, next);
}

Result<> Quillet::move(std::int64_t start, std::int64_t end, std::int64_t index) {
  const auto range = normalize_range(start, end);
  if (!range) return std::unexpected(range.error());
  const Result<std::uint32_t> target = normalize_index(index);
  if (!target) return std::unexpected(target.error());
  const auto [from, to] = *range;
  const std::uint32_t at = *target;
  if (at > from && at < to) return fail(ErrorKind::OutOfRange, kIndexInsideRange);
  if (from == to) return {};
  // No cut is made before all three are known to succeed; a cut never decides another's check
  // (see prepare_range).
  for (const std::uint32_t offset : {from, to, at}) {
    if (Result<> checked = check_split(offset); !checked) return checked;
  }
  for (const std::uint32_t offset : {from, to, at}) {
    if (Result<Sides> cut = split(offset); !cut) return std::unexpected(std::move(cut.error()));
  }

  // The cuts may have laid the arena out, so the chunks are found only now.
  std::vector<ChunkId> moved;
  for (ChunkId id = positions_.holding(from); id != kNoChunk && chunks_[id].start < to;
       id = source_next(id)) {
    moved.push_back(id);
  }
  // Before the range: after what ends at `at` (at 0, the zero chunk or the chain's front).
  ChunkId anchor = kNoChunk;
  if (at <= from) anchor = at == 0 ? zero_chunk_ : positions_.holding(at - 1);
  for (const ChunkId id : moved) detach(id);
  // After it: before what starts at `at`, found among the chunks that stayed.
  if (at >= to) {
    anchor = at == original_size() ? last_chunk_ : chunks_[positions_.holding(at)].previous;
  }
  for (const ChunkId id : moved) {
    insert_after(anchor, id);
    anchor = id;
  }
  return {};
}

}  // namespace quillet
