#include "quillet.h"

#include <algorithm>
#include <cassert>

#include "bundle.h"
#include "input_map_tracer.h"
#include "mapping.h"
#include "pattern.h"
#include "quillet_counting.h"
#include "utf8.h"
#include "utils.h"

namespace quillet {

namespace {

constexpr std::string_view kIndexOutOfRange = "index out of range";
constexpr std::string_view kInsideCharacter = "index is inside a multi-byte character";
constexpr std::string_view kStartEqualsEnd =
    "Start and end should not be the same. Please consider using `append_(left|right)` or "
    "`prepend_(left|right)` instead";
constexpr std::string_view kStartAfterEnd = "Start must be greater than end.";

// Room for the chunks of a few edits, so that the many objects that see only a handful of edits
// do not grow the arena one doubling at a time.
constexpr std::size_t kFirstChunks = 8;

// An arena this small stays in cache whatever its order, and one with fewer than one jump in
// kLayoutSlack links loses little to them: a jump costs about twenty times an in-order step.
constexpr std::size_t kLayoutMinimum = 4096;
constexpr std::size_t kLayoutSlack = 64;

// Asks for the cache lines of [at, at + bytes) ahead of their use.
void prefetch(const void* at, std::size_t bytes) {
#if defined(__GNUC__)
  const auto* first = static_cast<const char*>(at);
  for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
  __builtin_prefetch(first + bytes - 1);
#else
  (void)at;
  (void)bytes;
#endif
}

// Whether the link from -> to leaves the arena's order.
std::size_t is_jump(ChunkId from, ChunkId to) { return to != kNoChunk && to != from + 1 ? 1 : 0; }

bool holds_only_white_space(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += utf8::sequence_length(text[at])) {
    if (!utf8::is_white_space(utf8::decode_at(text, at))) return false;
  }
  return true;
}

}  // namespace

Quillet::Quillet(std::string original, Utf16Length units)
    : original_(std::move(original)), units_(units), rendered_bytes_(original_.size()) {
  chunks_.reserve(kFirstChunks);
  // Chunk 0, which the chunk index holds from the start.
  chunks_.emplace_back(0, original_size());
}

void Quillet::append(std::string_view content) {
  units_.add(content);
  counting_text(outro_, [&] {
    outro_.append(content);
    return true;
  });
}

void Quillet::prepend(std::string_view content) {
  units_.add(content);
  counting_text(intro_, [&] {
    intro_.prepend(content);
    return true;
  });
}

// A node of named_ranges_: its two offsets, the link to the next node and the cached hash.
constexpr std::size_t kNamedRangeBytes = 2 * sizeof(std::uint32_t) + 2 * sizeof(void*);

std::size_t Quillet::held_bytes() const {
  return sizeof(Quillet) + original_.capacity() + line_offsets_.capacity() * sizeof(std::uint32_t) +
         chunks_.capacity() * sizeof(Chunk) + positions_.held_bytes() +
         contents_.allocated_bytes() + text_bytes_ + named_ranges_.bucket_count() * sizeof(void*) +
         named_ranges_.size() * kNamedRangeBytes;
}

std::span<const std::uint32_t> Quillet::line_offsets() const {
  if (line_offsets_.empty()) line_offsets_ = compute_line_offsets(original_);
  return line_offsets_;
}

void Quillet::lay_out_in_chain_order(std::size_t room) const {
  const std::size_t count = chunks_.size();
  if (count < kLayoutMinimum || jumps_ * kLayoutSlack <= count) return;
  // While the chain is in the original's order, the index lists the chunks with non-empty pieces
  // in chain order, so the chain is read from it rather than link by link, fetching chunks ahead.
  // Only the zero chunk's piece is empty, and it has no entry.
  std::vector<Chunk> laid_out;
  laid_out.reserve(std::max(count, room));
  const auto take = [&](ChunkId id) {
    const auto placed = static_cast<ChunkId>(laid_out.size());
    Chunk& chunk = laid_out.emplace_back(std::move(chunks_[id]));
    chunk.previous = placed == 0 ? kNoChunk : placed - 1;
    chunk.next = placed + 1 == count ? kNoChunk : placed + 1;
    chunk.renumbered(placed);
    return placed;
  };
  if (in_source_order()) {
    if (zero_chunk_ != kNoChunk) zero_chunk_ = take(zero_chunk_);
    positions_.renumber(take, [this](ChunkId id) { prefetch(&chunks_[id], sizeof(Chunk)); });
  } else {
    // Moves have taken the chain out of the index's order: it is read link by link.
    std::vector<ChunkId> order;
    order.reserve(count);
    for (ChunkId id = first_chunk_; id != kNoChunk; id = chunks_[id].next) order.push_back(id);
    std::vector<ChunkId> placed_at(count);
    for (const ChunkId id : order) placed_at[id] = take(id);
    positions_.renumber([&](ChunkId id) { return placed_at[id]; }, [](ChunkId) {});
    if (zero_chunk_ != kNoChunk) zero_chunk_ = placed_at[zero_chunk_];
  }
  assert(laid_out.size() == count);
  chunks_ = std::move(laid_out);
  first_chunk_ = 0;
  last_chunk_ = static_cast<ChunkId>(count - 1);
  jumps_ = 0;
}

std::uint64_t Quillet::length() const { return rendered_bytes_; }

std::string Quillet::render() const {
  std::string text;
  // The size handed to the callback may exceed the one asked for (libstdc++ 12 passes the grown
  // capacity), so the length is what was written.
  text.resize_and_overwrite(length(), [this](char* const begin, std::size_t) {
    return static_cast<std::size_t>(render_to(begin) - begin);
  });
  return text;
}

char* Quillet::render_to(char* out) const {
  lay_out_in_chain_order();
  const auto put = [&out](std::string_view piece) {
    out = std::copy(piece.begin(), piece.end(), out);
  };
  put(intro_.view());
  for (ChunkId id = first_chunk_; id != kNoChunk; id = chunks_[id].next) {
    out = chunks_[id].render_to(original_, out);
  }
  put(outro_.view());
  return out;
}

bool Quillet::is_empty() const {
  lay_out_in_chain_order();
  // Every piece holds whole characters (inserted texts are whole strings, chunk contents start
  // and end on character boundaries), so the pieces can be tested one by one without rendering.
  if (!holds_only_white_space(intro_.view()) || !holds_only_white_space(outro_.view())) {
    return false;
  }
  for (ChunkId id = first_chunk_; id != kNoChunk; id = chunks_[id].next) {
    const Chunk& c = chunks_[id];
    if (!holds_only_white_space(c.intro.view()) || !holds_only_white_space(c.content(original_)) ||
        !holds_only_white_space(c.outro.view())) {
      return false;
    }
  }
  return true;
}

Result<> Quillet::check_character_boundary(std::uint32_t offset) const {
  if (!utf8::is_boundary(original_, offset)) return fail(ErrorKind::OutOfRange, kInsideCharacter);
  return {};
}

Result<std::uint32_t> Quillet::normalize_index(std::int64_t position) const {
  const auto size = static_cast<std::int64_t>(original_.size());
  if (position < 0) position += size;
  if (position < 0 || position > size) return fail(ErrorKind::OutOfRange, kIndexOutOfRange);
  const auto offset = static_cast<std::uint32_t>(position);
  if (Result<> checked = check_character_boundary(offset); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return offset;
}

Result<Quillet::Sides> Quillet::split(std::uint32_t offset) {
  const std::uint32_t size = original_size();
  if (offset > size) return Sides{};
  if (offset == size) return Sides{source_last(), std::nullopt};
  if (offset == 0 && zero_chunk_ != kNoChunk) return Sides{zero_chunk_, source_next(zero_chunk_)};
  reserve_chunks(1);
  // Offset 0 not yet registered finds the first chunk, entered under 0, and cuts it at its start.
  const ChunkId holder = holder_of(offset);
  if (offset != 0 && chunks_[holder].start == offset) return Sides{source_previous(holder), holder};
  Result<ChunkId> added = split_chunk(holder, offset);
  if (!added) return std::unexpected(std::move(added.error()));
  return Sides{holder, *added};
}

void Quillet::reserve_chunks(std::size_t cuts) {
  if (chunks_.capacity() - chunks_.size() >= cuts) return;
  // The arena is about to grow: a copy of every chunk, which then may as well put them in chain
  // order.
  lay_out_in_chain_order(grown_arena());
  if (chunks_.capacity() - chunks_.size() < cuts) chunks_.reserve(grown_arena());
}

std::size_t Quillet::grown_arena() const { return 2 * chunks_.capacity(); }

Result<> Quillet::check_cut(ChunkId id) const {
  if (chunks_[id].is_edited() && !chunks_[id].content(original_).empty()) {
    return fail(ErrorKind::DoubleSplit);
  }
  return {};
}

Result<> Quillet::check_split(std::uint32_t offset) const {
  if (offset >= original_size() || (offset == 0 && zero_chunk_ != kNoChunk)) return {};
  const ChunkId holder = holder_of(offset);
  if (offset != 0 && chunks_[holder].start == offset) return {};
  return check_cut(holder);
}

Result<ChunkId> Quillet::split_chunk(ChunkId id, std::uint32_t index) {
  if (Result<> checked = check_cut(id); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  // Room first, so that the chunk being cut stays where it is while its new half is made.
  if (chunks_.size() == chunks_.capacity()) chunks_.reserve(grown_arena());
  const auto added = static_cast<ChunkId>(chunks_.size());
  Chunk& before = chunks_[id];
  Chunk& after = chunks_.emplace_back(index, before.end);
  const bool edited = before.is_edited();
  before.split_off(after);
  edited_chunks_ = edited_chunks_ - (edited ? 1 : 0) + (before.is_edited() ? 1 : 0) +
                   (after.is_edited() ? 1 : 0);
  const ChunkId next = before.next;
  jumps_ = jumps_ - is_jump(id, next) + is_jump(id, added) + is_jump(added, next);
  after.previous = id;
  after.next = next;
  if (next != kNoChunk) chunks_[next].previous = added;
  before.next = added;
  positions_.set(index, added);
  // Only the first chunk is ever cut at its start: every other start is registered already.
  if (index == 0) zero_chunk_ = id;
  if (id == last_chunk_) last_chunk_ = added;
  return added;
}

Result<TwoEndedText*> Quillet::left_of(std::uint32_t index) {
  Result<Sides> sides = split_at_character(index);
  if (!sides) return std::unexpected(std::move(sides.error()));
  return sides->ending ? &chunks_[*sides->ending].outro : &intro_;
}

Result<TwoEndedText*> Quillet::right_of(std::uint32_t index) {
  Result<Sides> sides = split_at_character(index);
  if (!sides) return std::unexpected(std::move(sides.error()));
  return sides->starting ? &chunks_[*sides->starting].intro : &outro_;
}

Result<Quillet::Sides> Quillet::split_at_character(std::uint32_t index) {
  if (Result<> checked = check_character_boundary(index); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return split(index);
}

Result<> Quillet::insert_into(Result<TwoEndedText*> target,
                              void (TwoEndedText::*add)(std::string_view),
                              std::string_view content) {
  if (!target) return std::unexpected(std::move(target.error()));
  units_.add(content);
  return counting_text(**target, [&]() -> Result<> {
    ((*target)->*add)(content);
    return {};
  });
}

ChunkId Quillet::holder_of(std::uint32_t offset) const {
  // Edits in source order cut the last chunk again and again: while the chain is in the
  // original's order, the last chunk holds every offset from its start on.
  assert(offset < original_size());
  if (in_source_order() && chunks_[last_chunk_].start <= offset) return last_chunk_;
  return positions_.holding(offset);
}

ChunkId Quillet::source_next(ChunkId id) const {
  if (in_source_order()) return chunks_[id].next;
  const std::uint32_t end = chunks_[id].end;
  return end == original_size() ? kNoChunk : positions_.holding(end);
}

ChunkId Quillet::source_previous(ChunkId id) const {
  if (in_source_order()) return chunks_[id].previous;
  const std::uint32_t start = chunks_[id].start;
  if (start == 0) return id == zero_chunk_ ? kNoChunk : zero_chunk_;
  return positions_.holding(start - 1);
}

ChunkId Quillet::source_last() const {
  if (in_source_order() || original_.empty()) return last_chunk_;
  return positions_.holding(original_size() - 1);
}

Result<> Quillet::append_left(std::uint32_t index, std::string_view content) {
  return insert_into(left_of(index), &TwoEndedText::append, content);
}

Result<> Quillet::append_right(std::uint32_t index, std::string_view content) {
  return insert_into(right_of(index), &TwoEndedText::append, content);
}

Result<> Quillet::prepend_left(std::uint32_t index, std::string_view content) {
  return insert_into(left_of(index), &TwoEndedText::prepend, content);
}

Result<> Quillet::prepend_right(std::uint32_t index, std::string_view content) {
  return insert_into(right_of(index), &TwoEndedText::prepend, content);
}

Result<std::pair<std::uint32_t, std::uint32_t>> Quillet::normalize_range(std::int64_t start,
                                                                         std::int64_t end) const {
  const Result<std::uint32_t> from = normalize_index(start);
  if (!from) return std::unexpected(from.error());
  const Result<std::uint32_t> to = normalize_index(end);
  if (!to) return std::unexpected(to.error());
  if (*from > *to) return fail(ErrorKind::OutOfRange, kStartAfterEnd);
  return std::pair{*from, *to};
}

Result<ChunkId> Quillet::prepare_range(std::uint32_t start, std::uint32_t end) {
  assert(start < end);
  // Room for both cuts first: a lay-out renumbers the chunks, which would part the chunk the cut
  // at start yields from its id.
  reserve_chunks(2);
  // A refused split at start changes nothing; one at end must be found before start is cut.
  // Cutting at start never decides the check at end: the piece it cuts holds end only if it is
  // unedited, and so are both halves.
  if (Result<> checked = check_split(end); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  const Result<Sides> at_start = split(start);
  if (!at_start) return std::unexpected(at_start.error());
  if (Result<Sides> at_end = split(end); !at_end) return std::unexpected(std::move(at_end.error()));
  // start < end <= byte length, so a chunk with a non-empty piece starts at start; the cut at end
  // shortens it at most, keeping its id.
  return *at_start->starting;
}

Result<> Quillet::overwrite(std::int64_t start, std::int64_t end, std::string_view content,
                            OverwriteOptions options) {
  const auto range = normalize_range(start, end);
  if (!range) return std::unexpected(range.error());
  const auto [from, to] = *range;
  if (from == to) return fail(ErrorKind::OutOfRange, kStartEqualsEnd);
  const Result<ChunkId> first = prepare_range(from, to);
  if (!first) return std::unexpected(first.error());

  // The whole range renders as `content`, once, in place of its first chunk.
  std::string_view replacement = content;
  for (ChunkId id = *first; id != kNoChunk && chunks_[id].start < to; id = source_next(id)) {
    Chunk& c = chunks_[id];
    named_ranges_.erase(c.start);
    units_.take(c.content(original_));
    if (!options.content_only) {
      units_.take(c.intro.view());
      units_.take(c.outro.view());
    }
    counting_chunk(c, [&] {
      c.set_content(original_, replacement, contents_, id);
      if (!options.content_only) {
        c.intro.clear();
        c.outro.clear();
      }
      return true;
    });
    replacement = {};
  }
  if (options.store_name) named_ranges_.emplace(from, to);
  units_.add(content);
  compact_contents();
  return {};
}

Result<> Quillet::remove(std::int64_t start, std::int64_t end) {
  const auto range = normalize_range(start, end);
  if (!range) return std::unexpected(range.error());
  const auto [from, to] = *range;
  if (from == to) return {};
  const Result<ChunkId> first = prepare_range(from, to);
  if (!first) return std::unexpected(first.error());

  for (ChunkId id = *first; id != kNoChunk && chunks_[id].start < to; id = source_next(id)) {
    Chunk& c = chunks_[id];
    named_ranges_.erase(c.start);
    units_.take(c.content(original_));
    units_.take(c.intro.view());
    units_.take(c.outro.view());
    counting_chunk(c, [&] {
      c.set_content(original_, {}, contents_, id);
      c.intro.clear();
      c.outro.clear();
      return true;
    });
  }
  compact_contents();
  return {};
}

void Quillet::compact_contents() {
  if (!contents_.wasteful()) return;
  contents_.compact(
      [this](ChunkId owner, ContentStore::Record moved) { chunks_[owner].content_moved(moved); });
}

namespace {

// The maps are those of a bundle of this one source, named as the options say. The name is
// taken out of the options first, as they are handed on.
template <typename Record>
Record map_as_bundle(const Quillet& q, SourceMapOptions options,
                     Record (BundleView::*generate)(SourceMapOptions) const) {
  const std::optional<std::string> name = std::move(options.source);
  const BundleSource source{
      &q, name ? std::optional<std::string_view>(*name) : std::nullopt, {}, options.ignore_list};
  return (BundleView({}, {&source, 1}, {}).*generate)(std::move(options));
}

// Typical bytes of a line of source code.
constexpr std::size_t kTypicalLineBytes = 32;

// Typical bytes of original text per segment of a boundary map: a word or a run of punctuation
// and the blank after it.
constexpr std::size_t kTypicalBoundaryBytes = 3;

}  // namespace

// One pass over the chain in order, so the chunk starts handed to the cursor rise. The cursor
// counts only the text of edited chunks: the builder walks the others and says where they end.
template <typename Sink>
void Quillet::walk_map(MappingBuilder<Sink>& builder) const {
  lay_out_in_chain_order();
  OriginalCursor cursor(original_);
  builder.advance(intro_.view());
  for (ChunkId id = first_chunk_; id != kNoChunk; id = chunks_[id].next) {
    const Chunk& chunk = chunks_[id];
    const std::optional<OriginalPosition> end =
        builder.add_chunk(chunk, original_, cursor.position_of(chunk.content_start()), name_of(id));
    if (end) cursor.place(chunk.content_end(), *end);
  }
  builder.advance(outro_.view());
}

template void Quillet::walk_map(MappingBuilder<SegmentList>&) const;
template void Quillet::walk_map(MappingBuilder<MappingsText>&) const;
template void Quillet::walk_map(MappingBuilder<SegmentNumbers>&) const;
template void Quillet::walk_map(MappingBuilder<InputMapTracer>&) const;

std::optional<std::string_view> Quillet::name_of(ChunkId id) const {
  if (named_ranges_.empty()) return std::nullopt;
  const Chunk& c = chunks_[id];
  if (!c.is_edited()) return std::nullopt;
  const auto named = named_ranges_.find(c.start);
  if (named == named_ranges_.end()) return std::nullopt;
  return std::string_view(original_).substr(named->first, named->second - named->first);
}

// Without hires a chunk mostly makes one segment, plus one per line it starts; with hires there
// is one per character, at most one per byte. Lines are guessed from the size, so that a map
// needs no pass over the text before its walk; a wrong guess costs a doubling of the output.
std::size_t Quillet::expected_segments(Resolution resolution) const {
  switch (resolution) {
    case Resolution::kCharacters:
      return chunks_.size() + original_.size();
    case Resolution::kBoundaries:
      return chunks_.size() + original_.size() / kTypicalBoundaryBytes;
    case Resolution::kLines:
      break;
  }
  return chunks_.size() + expected_lines();
}

std::size_t Quillet::expected_lines() const { return original_.size() / kTypicalLineBytes + 1; }

DecodedMap Quillet::generate_decoded_map(SourceMapOptions options) const {
  return map_as_bundle(*this, std::move(options), &BundleView::generate_decoded_map);
}

SourceMap Quillet::generate_map(SourceMapOptions options) const {
  return map_as_bundle(*this, std::move(options), &BundleView::generate_map);
}

NumberedMap Quillet::generate_numbered_map(SourceMapOptions options) const {
  return map_as_bundle(*this, std::move(options), &BundleView::generate_numbered_map);
}

ComposedMap Quillet::generate_map_through(SourceMapOptions options, InputMap& input) const {
  InputMapTracer tracer(input, input.mappings.segments.size() + chunks_.size());
  // The edit's names have no place in the composed map, whose names are the input's.
  NameTable names;
  MappingBuilder builder(Resolution::kCharacters, tracer, names);
  walk_map(builder);
  ComposedMap map = std::move(tracer).finish();
  map.file = std::move(options.file);
  return map;
}

Result<> Quillet::trim_start(std::optional<std::string_view> pattern_text) {
  LazyTrimPattern pattern(pattern_text.value_or(kDefaultTrimPattern));
  Result<> done = trim_start_with(pattern);
  compact_contents();
  return done;
}

Result<> Quillet::trim_end(std::optional<std::string_view> pattern_text) {
  LazyTrimPattern pattern(pattern_text.value_or(kDefaultTrimPattern));
  Result<> done = trim_end_with(pattern);
  compact_contents();
  return done;
}

Result<> Quillet::trim(std::optional<std::string_view> pattern_text) {
  LazyTrimPattern pattern(pattern_text.value_or(kDefaultTrimPattern));
  Result<> done = trim_start_with(pattern);
  if (done) done = trim_end_with(pattern);
  compact_contents();
  return done;
}

Result<> Quillet::trim_start_with(LazyTrimPattern& pattern) {
  const auto trim_intro = [&] { return trim_start_in_place(intro_, pattern, units_); };
  if (Result<> done = counting_text(intro_, trim_intro); !done || !intro_.empty()) return done;
  ChunkId id = first_chunk_;
  for (;; id = chunks_[id].next) {
    Chunk& c = chunks_[id];
    const auto trim_chunk = [&] {
      return c.trim_chunk_start(original_, pattern, contents_, id, units_);
    };
    if (Result<> done = counting_chunk(c, trim_chunk); !done) return done;
    if (c.rendered_size(original_) != 0 || c.next == kNoChunk) break;
  }
  // The walk stops at the first chunk that keeps text; only past an emptied last chunk is the
  // object's outro the next text at the start.
  if (chunks_[id].rendered_size(original_) == 0) {
    return counting_text(outro_, [&] { return trim_start_in_place(outro_, pattern, units_); });
  }
  return {};
}

Result<> Quillet::trim_end_with(LazyTrimPattern& pattern) {
  const auto trim_outro = [&] { return trim_end_in_place(outro_, pattern, units_); };
  if (Result<> done = counting_text(outro_, trim_outro); !done || !outro_.empty()) return done;
  ChunkId id = last_chunk_;
  for (;; id = chunks_[id].previous) {
    Chunk& c = chunks_[id];
    const auto trim_chunk = [&] {
      return c.trim_chunk_end(original_, pattern, contents_, id, units_);
    };
    if (Result<> done = counting_chunk(c, trim_chunk); !done) return done;
    if (c.rendered_size(original_) != 0 || c.previous == kNoChunk) break;
  }
  if (chunks_[id].rendered_size(original_) == 0) {
    return counting_text(intro_, [&] { return trim_end_in_place(intro_, pattern, units_); });
  }
  return {};
}

Result<> Quillet::trim_lines() { return trim(kLineFeedPattern); }

std::optional<std::string> Quillet::check_invariants() const {
  const auto broken = [](std::string what, ChunkId id) {
    return std::optional(what + " at chunk " + std::to_string(id));
  };
  if (chunks_[first_chunk_].previous != kNoChunk)
    return broken("first chunk has a previous", first_chunk_);
  std::size_t visited = 0;
  std::size_t jumps = 0;
  std::size_t unordered = 0;
  std::size_t edited = 0;
  std::uint64_t rendered = intro_.size() + outro_.size();
  std::uint64_t inserted = intro_.size() + outro_.size();
  ChunkId previous = kNoChunk;
  for (ChunkId id = first_chunk_; id != kNoChunk; previous = id, id = chunks_[id].next) {
    const Chunk& c = chunks_[id];
    if (++visited > chunks_.size()) return broken("chain loops", id);
    rendered += c.rendered_size(original_);
    inserted += c.intro.size() + c.outro.size();
    edited += c.is_edited() ? 1 : 0;
    if (previous != kNoChunk) jumps += is_jump(previous, id);
    if (previous != kNoChunk && c.start != chunks_[previous].end) ++unordered;
    if (c.previous != previous) return broken("previous link disagrees with next", id);
    if (c.start > c.end || c.end > original_.size()) return broken("range outside the text", id);
    if (!utf8::is_boundary(original_, c.start) || !utf8::is_boundary(original_, c.end)) {
      return broken("range cuts a character", id);
    }
    if (c.is_edited() && c.content(original_) == c.original(original_)) {
      return broken("replaced content equals the original", id);
    }
    // A part of the original that trims kept: non-empty and inside the chunk's piece.
    if (c.is_edited() && c.holds_original_text() &&
        (c.content_start() < c.start || c.content_end() > c.end ||
         c.content_start() >= c.content_end())) {
      return broken("kept part outside the chunk or empty", id);
    }
    if (c.start < c.end && positions_.holding(c.start) != id) return broken("index disagrees", id);
  }
  if (previous != last_chunk_) return broken("chain does not end at last_chunk", previous);
  if (visited != chunks_.size()) return broken("chunk outside the chain", kNoChunk);
  if (jumps != jumps_) return broken("count of jumps is off", kNoChunk);
  if (unordered != unordered_links_) return broken("count of unordered links is off", kNoChunk);
  if (rendered != rendered_bytes_) return broken("rendered length is off", kNoChunk);
  if (inserted != inserted_bytes_) return broken("inserted length is off", kNoChunk);
  if (edited != edited_chunks_) return broken("count of edited chunks is off", kNoChunk);
  if (zero_chunk_ != kNoChunk && chunks_[zero_chunk_].end != 0) {
    return broken("zero chunk is not empty", zero_chunk_);
  }
  // The pieces join to the original in the original's order, whatever the chain's.
  std::uint32_t reached = 0;
  std::size_t in_source = 0;
  ChunkId id = zero_chunk_ != kNoChunk ? zero_chunk_ : positions_.holding(0);
  for (; id != kNoChunk; id = source_next(id)) {
    if (++in_source > chunks_.size()) return broken("original's order loops", id);
    if (chunks_[id].start != reached) return broken("gap in the original's order", id);
    reached = chunks_[id].end;
  }
  if (reached != original_.size() || in_source != chunks_.size()) {
    return broken("original's order ends early", kNoChunk);
  }
  if (units_.counting() && utf8::utf16_length(render()) != units_.units()) {
    return broken("UTF-16 length is off", kNoChunk);
  }
  return std::nullopt;
}

}  // namespace quillet
