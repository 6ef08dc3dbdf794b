// One piece of the original text, [start, end) in bytes, with what the edits made of it: the
// content that stands in its place and the texts inserted right before (intro) and after
// (outro) it. Chunks live in an arena owned by their Quillet and link to each other by index.
//
// Invariants, kept by every operation of the engine:
// - start <= end, and both fall on UTF-8 character boundaries of the original text.
// - Along the chain the first chunk starts at 0, each next chunk starts where its previous one
//   ends, and the last ends at the byte length of the original; the pieces join to the original.
// - next and previous agree: b.previous == a exactly when a.next == b.
// - start, end and the piece change only when a split shortens a chunk; chunks are never
//   removed, merged or reordered.
// - The chunk is edited exactly when its content differs from its piece of the original. The
//   content is held as a view of the original until an edit gives it other bytes, and a
//   replacement equal to the original is dropped, so `replaced_` is set exactly when edited.
//   It points at a record of the owner's ContentStore that names the chunk's index as its
//   owner, or at the shared empty record. The record holds either other bytes, or a non-empty
//   part of the chunk's piece of the original, which trims left: edited, yet still the
//   original's text, and mapped as such.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "content_store.h"
#include "error.h"
#include "two_ended_text.h"
#include "utf16_length.h"

namespace quillet {

class LazyTrimPattern;

// Remove a text's removable characters at its start, or at its end, keeping the rest in place;
// `units` takes what is removed.
Result<> trim_start_in_place(TwoEndedText& text, LazyTrimPattern& pattern, Utf16Length& units);
Result<> trim_end_in_place(TwoEndedText& text, LazyTrimPattern& pattern, Utf16Length& units);

using ChunkId = std::uint32_t;
inline constexpr ChunkId kNoChunk = std::numeric_limits<ChunkId>::max();

class Chunk {
 public:
  Chunk(std::uint32_t start, std::uint32_t end) : start(start), end(end) {}

  std::uint32_t start;
  std::uint32_t end;
  TwoEndedText intro;
  TwoEndedText outro;
  ChunkId next = kNoChunk;
  ChunkId previous = kNoChunk;

  // `source` is always the whole original text of the owning object.
  std::string_view original(std::string_view source) const {
    return source.substr(start, end - start);
  }
  std::string_view content(std::string_view source) const {
    return replaced_ ? ContentStore::content(replaced_, source) : original(source);
  }
  bool is_edited() const { return replaced_ != nullptr; }
  // True while the content is the original's bytes [content_start(), content_end()), the whole
  // piece or a part of it.
  bool holds_original_text() const {
    return replaced_ == nullptr || ContentStore::is_original_part(replaced_);
  }
  std::uint32_t content_start() const { return original_part().first; }
  std::uint32_t content_end() const { return original_part().second; }

  // Replaces the content, keeping the new text in `store` (the owner's) under `self`, this
  // chunk's index; a text equal to the original makes the chunk unedited again.
  void set_content(std::string_view source, std::string_view text, ContentStore& store,
                   ChunkId self);
  // Keeps `kept`, a part of the present content, as the content: a part of the original stays
  // the original's text, a part of a record stays in that record.
  void keep_content(std::string_view source, std::string_view kept, ContentStore& store,
                    ChunkId self);
  // A copy with the same links and texts whose content is still this chunk's record, for the
  // copy of the owner to point at the record its copy of the store holds (content_moved).
  Chunk copy() const {
    Chunk result(start, end);
    result.intro = intro.copy();
    result.outro = outro.copy();
    result.next = next;
    result.previous = previous;
    result.replaced_ = replaced_;
    return result;
  }
  // Takes the record a compaction of the owner's store moved this chunk's content to.
  void content_moved(ContentStore::Record record) { replaced_ = record; }
  // Tells the content's record that this chunk is now `self`.
  void renumbered(ChunkId self) const { ContentStore::set_owner(replaced_, self); }

  // Shortens this chunk to [start, after.start), `after` being a new chunk for [after.start, end),
  // which takes over the outro, and the intro too when it starts where this one does. Both halves
  // stay unedited if this one was; an edited chunk may only be cut while its content is empty, and
  // then both halves keep empty contents. Links are the caller's to set. The caller makes `after`
  // in its place in the arena: a chunk built aside and moved there costs a second copy of it.
  void split_off(Chunk& after);

  // Remove the removable characters at the chunk's start (intro, then content, then outro, each
  // only while the one before came out empty) or at its end (outro, content, intro). What a
  // trim keeps of the original stays the original's text. `units` takes what is removed.
  Result<> trim_chunk_start(std::string_view source, LazyTrimPattern& pattern, ContentStore& store,
                            ChunkId self, Utf16Length& units);
  Result<> trim_chunk_end(std::string_view source, LazyTrimPattern& pattern, ContentStore& store,
                          ChunkId self, Utf16Length& units);

  std::uint64_t rendered_size(std::string_view source) const {
    return intro.size() + content(source).size() + outro.size();
  }
  // Writes intro, content and outro at `out` and returns the position after them.
  char* render_to(std::string_view source, char* out) const;

 private:
  // The offsets of the content in the original while it is a part of it; start and end for
  // any other content.
  std::pair<std::uint32_t, std::uint32_t> original_part() const {
    return replaced_ && ContentStore::is_original_part(replaced_)
               ? ContentStore::original_part(replaced_)
               : std::pair{start, end};
  }

  ContentStore::Record replaced_ = nullptr;
};

}  // namespace quillet
