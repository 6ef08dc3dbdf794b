// The edited-string object: one original text, the chain of chunks recording every edit to it,
// and the texts added before (intro) and after (outro) everything. Offsets are byte offsets into
// the UTF-8 original; ranges are half-open.
//
// Invariants, besides those of each chunk:
// - The chain is never empty: following next from first_chunk reaches last_chunk and stops.
// - line_offsets starts with 0 and has one entry more than the original has line feeds. They are
//   found when first asked for: the map walk counts lines as it goes and does not need them.
// - Boundaries ("registered" offsets): the byte length always; 0 only once a split was made
//   there (the first chunk is then cut to an empty chunk [0, 0)); every other offset where a
//   split cut a chunk. Left-side inserts land in the outro of the chunk ending at an offset,
//   right-side inserts in the intro of the chunk starting there; with no such chunk they land in
//   the object's own intro or outro.
// - jumps_ counts the links a -> b of the chain with b != a + 1: the places where a walk leaves
//   the arena's order. Chunk ids are internal: the arena may be renumbered in chain order at
//   any time, which changes no result.
// - rendered_bytes_ is the byte length of render(): every edit adds what it changes of it, so
//   that length() needs no walk. units_, when it counts, is render()'s UTF-16 length, kept so.
// - The chain is in the original's order (each next chunk starts where its previous one ends)
//   until a move takes chunks elsewhere: unordered_links_ counts the links a -> b with b.start !=
//   a.end, and is 0 exactly when the chain is in that order. Positions are always resolved in
//   the original's order (source_next, source_previous), through the index once it is not.
// - inserted_bytes_ counts the bytes of every intro and outro, edited_chunks_ the chunks whose
//   content is replaced: with unordered_links_, the three are 0 exactly when no edit left a mark
//   (has_changed).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chunk.h"
#include "chunk_positions.h"
#include "composed_writer.h"
#include "content_store.h"
#include "error.h"
#include "input_map.h"
#include "mapping.h"
#include "sourcemap.h"
#include "two_ended_text.h"
#include "utf16_length.h"

namespace quillet {

class Exclusions;

struct OverwriteOptions {
  bool content_only = false;  // keep the intros and outros of the chunks in the range
  bool store_name = false;    // map the content under the name of the original text it replaces
};

// One overwrite of a batch, by byte offsets; an empty range inserts `content` there (and takes
// no options).
struct Replacement {
  std::int64_t start;
  std::int64_t end;
  std::string_view content;
  OverwriteOptions options = {};
};

// Why a batch of overwrites was refused: the failure of the replacement at `index`.
struct BatchFailure {
  std::size_t index;
  EngineError error;
};

// A range of the original, by byte offsets, half-open.
struct OriginalRange {
  std::int64_t start;
  std::int64_t end;
};

struct SourceMapOptions {
  std::optional<std::string> file;
  std::optional<std::string> source_root;
  std::optional<std::string> source;
  bool include_content = false;
  Resolution resolution = Resolution::kLines;
  bool ignore_list = false;  // list the source in the map's ignoreList
  std::optional<std::string> debug_id;
};

class Quillet {
 public:
  // The original must be shorter than 2^32 bytes. Every JavaScript string is: V8 holds at most
  // about 2^29 UTF-16 code units, and a unit takes at most three bytes in UTF-8. `units` counts
  // the edited text's UTF-16 length when it is made counting, from the original's.
  explicit Quillet(std::string original, Utf16Length units = {});
  Quillet(Quillet&&) = default;
  Quillet& operator=(Quillet&&) = default;

  // An independent copy with every edit: the arena, the content store and the index are copied
  // as they are, at a cost of one copy of what the object holds.
  Quillet clone() const;

  // False while the rendered text is the original by construction: nothing inserted but empty
  // texts, no range overwritten with other text, removed or trimmed, nothing moved. An edit can
  // come back to the original's text by other means (an overwrite with the same text across
  // earlier cuts, a removal of what was inserted next to it): that still counts as a change.
  // Constant time.
  bool has_changed() const {
    return inserted_bytes_ != 0 || edited_chunks_ != 0 || unordered_links_ != 0;
  }

  void append(std::string_view content);
  void prepend(std::string_view content);

  std::string render() const;
  // Writes what render() gives to `out`, which has room for length() bytes, and returns the end.
  char* render_to(char* out) const;
  // Byte length of render(), without building it, in constant time. 64 bits wide: edits can
  // grow the text past what 32 bits count.
  std::uint64_t length() const;
  // UTF-16 code units of render(), in constant time, for an object made counting them.
  std::uint64_t utf16_length() const { return units_.units(); }
  // True when the rendered text holds nothing but White_Space characters.
  bool is_empty() const;
  // Heap bytes the object holds, itself included: a close estimate found in constant time, for
  // telling a garbage-collected host how much an object weighs.
  std::size_t held_bytes() const;

  Result<> append_left(std::uint32_t index, std::string_view content);
  Result<> append_right(std::uint32_t index, std::string_view content);
  Result<> prepend_left(std::uint32_t index, std::string_view content);
  Result<> prepend_right(std::uint32_t index, std::string_view content);

  Result<> overwrite(std::int64_t start, std::int64_t end, std::string_view content,
                     OverwriteOptions options);
  Result<> remove(std::int64_t start, std::int64_t end);
  // Every overwrite of `batch`, in rising order and not overlapping, or none: all positions are
  // checked against the state before the first is made. An empty range inserts its content as
  // append_left does. A failure names the replacement refused.
  std::expected<void, BatchFailure> overwrite_all(std::span<const Replacement> batch);

  // The edited text of [start, end) in the original's order: what is inserted inside the range,
  // at start what is attached to its right and at end what is attached to its left. A position
  // strictly inside an overwritten or removed range fails with InsideEdited.
  Result<std::string> slice(std::int64_t start, std::int64_t end) const;

  // What a cut at `offset`, a character boundary of the original, would refuse (DoubleSplit),
  // found without changing anything: what an edit with a position there would refuse.
  Result<> check_split(std::uint32_t offset) const;
  // What slice() refuses of a position: an offset strictly inside a replaced content.
  Result<> check_outside_edits(std::uint32_t offset) const;

  // Moves [start, end) with its edits and the texts attached inside it to `index`, which lies
  // outside the range: after the chunk ending at index when index <= start, before the chunk
  // starting at index when index >= end (the two are neighbours unless earlier moves parted
  // them). Chunks of the range that earlier moves took apart are gathered in the original's order.
  Result<> move(std::int64_t start, std::int64_t end, std::int64_t index);

  // Puts `prefix` (absent: the original's own indentation, see guess_indentation) at the start
  // of every non-empty line of the rendered text but those that start inside an excluded range:
  // original text at an offset the range holds, an insert attached inside it (right of its
  // start, left of its end, or in between). The object's own intro and outro are never excluded.
  // `at_line_start` false: the rendered text continues a line of text before it (a source of a
  // bundle after a separator without a line feed), so its first line takes no prefix.
  Result<> indent(std::optional<std::string_view> prefix, std::span<const OriginalRange> excluded,
                  bool at_line_start = true);

  // The map of the current state, its mappings in relative form; the texts of `options` are
  // taken over. Nothing in the walk can fail, so the records come back directly. Names are
  // listed in the order their first segment comes.
  DecodedMap generate_decoded_map(SourceMapOptions options) const;
  SourceMap generate_map(SourceMapOptions options) const;
  // The map of the current state composed through `input`, the map of the original: what
  // compose_maps gives for the hires map and `input`, made in one walk of the chain and of the
  // input's segments. The file is the option's; the sources and contents are the input's (whose
  // contents are moved into the result); the other options have no effect.
  ComposedMap generate_map_through(SourceMapOptions options, InputMap& input) const;
  // The decoded map with absolute numbers, flat (SegmentNumbers), for the host's decoded maps.
  NumberedMap generate_numbered_map(SourceMapOptions options) const;

  // Files the segments of the current state (intro, chunks, outro) into `builder`, under its
  // current source; the names it lists are views of this object's original.
  template <typename Sink>
  void walk_map(MappingBuilder<Sink>& builder) const;
  // Reserve hints for the map walk.
  std::size_t expected_segments(Resolution resolution) const;
  std::size_t expected_lines() const;

  // The name a segment of chunk `id`'s content carries: the original text an overwrite with
  // store_name replaced, when the chunk's content is that overwrite's.
  std::optional<std::string_view> name_of(ChunkId id) const;

  // Remove removable characters (see TrimPattern; absent means the default "\s") from the start
  // or the end of the edited text: the object's own intro or outro first, then the chunks from
  // the edge inwards, stopping at the first chunk that keeps any text. The pattern is compiled
  // only once a non-empty text is reached, so a bad pattern fails with nothing changed.
  Result<> trim_start(std::optional<std::string_view> pattern);
  Result<> trim_end(std::optional<std::string_view> pattern);
  // trim_start, then (only if it succeeded) trim_end with the same pattern, compiled once.
  Result<> trim(std::optional<std::string_view> pattern);
  // Both ends, removing line feeds only.
  Result<> trim_lines();

  // Read access for the map walk and for tests.
  std::string_view original() const { return original_; }
  std::span<const std::uint32_t> line_offsets() const;
  const TwoEndedText& intro() const { return intro_; }
  const TwoEndedText& outro() const { return outro_; }
  const Chunk& chunk(ChunkId id) const { return chunks_[id]; }
  const ContentStore& contents() const { return contents_; }
  ChunkId first_chunk() const { return first_chunk_; }
  ChunkId last_chunk() const { return last_chunk_; }

  // Checks every invariant of the chain; returns a description of the first one broken.
  std::optional<std::string> check_invariants() const;

 private:
  // The chunks that end (left) and start (right) at a boundary; either may be missing.
  struct Sides {
    std::optional<ChunkId> ending;
    std::optional<ChunkId> starting;
  };

  Quillet(const Quillet& other);

  std::uint32_t original_size() const { return static_cast<std::uint32_t>(original_.size()); }
  bool in_source_order() const { return unordered_links_ == 0; }
  // The chunks before and after `id` in the original's order, or kNoChunk.
  ChunkId source_next(ChunkId id) const;
  ChunkId source_previous(ChunkId id) const;
  // The chunk ending at the original's end.
  ChunkId source_last() const;
  // The chunk whose piece holds `offset`, below the original's byte length, as the index has it.
  ChunkId holder_of(std::uint32_t offset) const;
  // Counts the link from -> to into (added) or out of jumps_ and unordered_links_.
  void count_link(ChunkId from, ChunkId to, bool added);
  // Links from -> to; kNoChunk on either side makes the other the first or the last chunk.
  void join(ChunkId from, ChunkId to);
  // Takes `id` out of the chain, joining its neighbours.
  void detach(ChunkId id);
  // Puts `id` right after `anchor` (kNoChunk: at the front of the chain).
  void insert_after(ChunkId anchor, ChunkId id);
  // The range of `replacement`, or what its overwrite or insert would refuse, found without
  // changing anything.
  Result<std::pair<std::uint32_t, std::uint32_t>> check_replacement(
      const Replacement& replacement) const;
  // Indents the content of chunk `id` and returns the last chunk of what it became.
  ChunkId indent_content(ChunkId id, std::string_view prefix, const Exclusions& excluded,
                         bool& at_line_start);
  Result<> check_character_boundary(std::uint32_t offset) const;
  Result<std::uint32_t> normalize_index(std::int64_t position) const;
  // Both positions of a range, start first, so start's failure is the one reported; a start
  // after the end is refused.
  Result<std::pair<std::uint32_t, std::uint32_t>> normalize_range(std::int64_t start,
                                                                  std::int64_t end) const;

  // Makes `offset` a chunk boundary if it lies inside a chunk (an offset at or past the end never
  // does) and yields the chunks on its two sides.
  Result<Sides> split(std::uint32_t offset);
  // Makes room in the arena for `cuts` more chunks, laying it out in chain order when it must
  // grow and that pays (lay_out_in_chain_order).
  void reserve_chunks(std::size_t cuts);
  // The room, in chunks, of the arena once a full one grows: twice what it had, so that each
  // chunk is copied about once by the growths.
  std::size_t grown_arena() const;
  // DoubleSplit when the chunk is edited and holds text, so it may not be cut.
  Result<> check_cut(ChunkId chunk) const;
  // Cuts a chunk in two at an offset inside it; yields the new right half.
  Result<ChunkId> split_chunk(ChunkId chunk, std::uint32_t index);
  // Refuses an index inside a multi-byte character, then splits there.
  Result<Sides> split_at_character(std::uint32_t index);

  // The text a positional insert changes: the outro of the chunk ending at `index` (left) or the
  // intro of the chunk starting there (right), else the object's own intro or outro.
  Result<TwoEndedText*> left_of(std::uint32_t index);
  Result<TwoEndedText*> right_of(std::uint32_t index);

  // Adds `content` to the text an insert found, with `add` (append or prepend).
  Result<> insert_into(Result<TwoEndedText*> target, void (TwoEndedText::*add)(std::string_view),
                       std::string_view content);
  // Runs `change` on one chunk (its texts or its content), or on the object's intro or outro,
  // and keeps text_bytes_ counting what the texts hold and rendered_bytes_ what is rendered.
  template <typename Change>
  auto counting_chunk(Chunk& chunk, Change change);
  template <typename Change>
  auto counting_text(TwoEndedText& text, Change change);

  // Resolves and checks a range, then makes both ends boundaries; yields the chunk starting at
  // the range's start.
  Result<ChunkId> prepare_range(std::uint32_t start, std::uint32_t end);

  // The two halves of trim_start and trim_end, on a pattern that trim shares between them.
  Result<> trim_start_with(LazyTrimPattern& pattern);
  Result<> trim_end_with(LazyTrimPattern& pattern);

  // Renumbers the chunks in chain order, before a walk and when a split finds the arena full,
  // once jumps_ is a large enough share of the links: a chain built by edits out of source order
  // is otherwise walked at a cache miss a chunk, on every walk. The renumbering reads the order
  // from the index and fetches the chunks ahead, so its cost is one gather of every chunk from
  // random places of the arena, bounded by how many fetches the core keeps in flight, plus one
  // write of the whole arena into fresh memory. Done when the arena must grow, it takes the place
  // of the growth's copy, and leaves the chunks made before it in order for the next one. The
  // first walk after such edits pays the rest, about what the walk itself costs; every later
  // walk then costs what it does after edits in source order. The new arena has room for `room`
  // chunks, or for as many as there are if that is more.
  void lay_out_in_chain_order(std::size_t room = 0) const;

  // Runs after every edit that gives up records or parts of them (overwrite, remove, the
  // trims): once the unused bytes outweigh the used ones, the store moves what is in use into
  // new blocks and frees the old ones, at a cost bounded by what the edits gave up.
  void compact_contents();

  std::string original_;
  mutable std::vector<std::uint32_t> line_offsets_;  // empty until line_offsets() is called
  Utf16Length units_;
  TwoEndedText intro_;
  TwoEndedText outro_;
  // The arena, its index and the chain's ends are mutable for lay_out_in_chain_order alone,
  // which renumbers them without changing what they hold.
  mutable std::vector<Chunk> chunks_;  // the arena; a ChunkId indexes it
  ContentStore contents_;              // the replaced contents of the chunks
  mutable ChunkPositions positions_;
  mutable ChunkId first_chunk_ = 0;
  mutable ChunkId last_chunk_ = 0;
  mutable std::size_t jumps_ = 0;
  std::size_t text_bytes_ = 0;    // TwoEndedText::held_bytes of every intro and outro
  std::uint64_t rendered_bytes_;  // what length() returns
  std::uint64_t inserted_bytes_ = 0;
  std::size_t edited_chunks_ = 0;
  std::size_t unordered_links_ = 0;
  // The empty chunk [0, 0) that a cut at 0 leaves, which holds what is attached left of 0; it is
  // in no entry of the index.
  mutable ChunkId zero_chunk_ = kNoChunk;
  // The ranges [start, end) of the overwrites with store_name, by start: the start of the
  // chunk that took the content. Kept while that chunk's content is the overwrite's; another
  // overwrite or a removal over the chunk drops it.
  std::unordered_map<std::uint32_t, std::uint32_t> named_ranges_;
};

}  // namespace quillet
