#include "quillet.h"

namespace quillet {

// The chunks keep their ids, so the index and the chain's links are copied as they are; only the
// contents move into a store of the copy's own, and the texts' heap bytes are counted again, as
// a copied text holds no room for prepends.
Quillet::Quillet(const Quillet& other)
    : original_(other.original_),
      line_offsets_(other.line_offsets_),
      units_(other.units_),
      intro_(other.intro_.copy()),
      outro_(other.outro_.copy()),
      positions_(other.positions_),
      first_chunk_(other.first_chunk_),
      last_chunk_(other.last_chunk_),
      jumps_(other.jumps_),
      text_bytes_(intro_.held_bytes() + outro_.held_bytes()),
      rendered_bytes_(other.rendered_bytes_),
      inserted_bytes_(other.inserted_bytes_),
      edited_chunks_(other.edited_chunks_),
      unordered_links_(other.unordered_links_),
      zero_chunk_(other.zero_chunk_),
      named_ranges_(other.named_ranges_) {
  chunks_.reserve(other.chunks_.capacity());
  for (const Chunk& chunk : other.chunks_) {
    const Chunk& copied = chunks_.emplace_back(chunk.copy());
    text_bytes_ += copied.intro.held_bytes() + copied.outro.held_bytes();
  }
  contents_ = other.contents_.copy(
      [this](ChunkId owner, ContentStore::Record record) { chunks_[owner].content_moved(record); });
}

Quillet Quillet::clone() const { return Quillet(*this); }

}  // namespace quillet
