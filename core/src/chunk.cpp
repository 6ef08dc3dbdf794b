#include "chunk.h"

#include <algorithm>
#include <cassert>

#include "trim_text.h"

namespace quillet {

void Chunk::set_content(std::string_view source, std::string_view text, ContentStore& store,
                        ChunkId self) {
  // Bytes are compared, so writing the original text back makes the chunk unedited. On an empty
  // piece an empty text also lands here and gives null, not the shared empty record.
  if (text == original(source)) {
    store.release(replaced_);
    replaced_ = nullptr;
  } else {
    replaced_ = store.store(replaced_, text, self);
  }
}

void Chunk::keep_content(std::string_view source, std::string_view kept, ContentStore& store,
                         ChunkId self) {
  // Only a non-empty, strictly shorter part of the original goes on: an empty rest needs the
  // shared empty record, and a rest as long as the piece changes nothing. Past this check `kept`
  // points into `source`, which the pointer subtraction below relies on.
  if (!holds_original_text() || kept.empty() || kept.size() == end - start) {
    set_content(source, kept, store, self);
    return;
  }
  // Offsets count from the start of the whole source: in the piece [10, 20), dropping 3 bytes in
  // front and 2 behind stores [13, 18).
  const auto from = static_cast<std::uint32_t>(kept.data() - source.data());
  const auto to = from + static_cast<std::uint32_t>(kept.size());
  replaced_ = store.store_original_part(replaced_, from, to, self);
}

void Chunk::split_off(Chunk& after) {
  const std::uint32_t index = after.start;
  assert(start <= index && index < end && after.end == end);
  assert(!replaced_ || replaced_ == ContentStore::empty_record());
  after.outro = std::move(outro);
  // A cut at the chunk's start (at 0 only) leaves the text attached right of it with the text
  // that starts there.
  if (index == start) after.intro = std::move(intro);
  after.replaced_ = replaced_;
  end = index;
  // Only a cut at a chunk's very start leaves an empty half, whose empty content then equals
  // its empty original.
  if (start == end) replaced_ = nullptr;
}

namespace {

// `units` takes what a trim removes of `whole`, which keeps `kept`, a part of it.
void take_around(std::string_view whole, std::string_view kept, Utf16Length& units) {
  const auto before = static_cast<std::size_t>(kept.data() - whole.data());
  units.take(whole.substr(0, before));
  units.take(whole.substr(before + kept.size()));
}

// Trims one text in place, keeping the rest where it is. A text that loses nothing is left as it
// is, which is most texts a trim reaches after the first.
template <Result<std::string_view> (*trim)(std::string_view, LazyTrimPattern&)>
Result<> trim_in_place(TwoEndedText& text, LazyTrimPattern& pattern, Utf16Length& units) {
  const std::string_view whole = text.view();
  Result<std::string_view> kept = trim(whole, pattern);
  if (!kept) return std::unexpected(std::move(kept.error()));
  if (kept->size() == whole.size()) return {};
  take_around(whole, *kept, units);
  const auto from = static_cast<std::size_t>(kept->data() - whole.data());
  text.keep(from, from + kept->size());
  return {};
}

template <Result<std::string_view> (*trim)(std::string_view, LazyTrimPattern&)>
Result<> trim_content(Chunk& chunk, std::string_view source, LazyTrimPattern& pattern,
                      ContentStore& store, ChunkId self, Utf16Length& units) {
  const std::string_view content = chunk.content(source);
  Result<std::string_view> kept = trim(content, pattern);
  if (!kept) return std::unexpected(std::move(kept.error()));
  if (kept->size() == content.size()) return {};
  take_around(content, *kept, units);
  chunk.keep_content(source, *kept, store, self);
  return {};
}

}  // namespace

Result<> trim_start_in_place(TwoEndedText& text, LazyTrimPattern& pattern, Utf16Length& units) {
  return trim_in_place<trim_start_text>(text, pattern, units);
}

Result<> trim_end_in_place(TwoEndedText& text, LazyTrimPattern& pattern, Utf16Length& units) {
  return trim_in_place<trim_end_text>(text, pattern, units);
}

Result<> Chunk::trim_chunk_start(std::string_view source, LazyTrimPattern& pattern,
                                 ContentStore& store, ChunkId self, Utf16Length& units) {
  if (Result<> done = trim_start_in_place(intro, pattern, units); !done || !intro.empty()) {
    return done;
  }
  if (Result<> done = trim_content<trim_start_text>(*this, source, pattern, store, self, units);
      !done || !content(source).empty()) {
    return done;
  }
  return trim_start_in_place(outro, pattern, units);
}

Result<> Chunk::trim_chunk_end(std::string_view source, LazyTrimPattern& pattern,
                               ContentStore& store, ChunkId self, Utf16Length& units) {
  if (Result<> done = trim_end_in_place(outro, pattern, units); !done || !outro.empty()) {
    return done;
  }
  if (Result<> done = trim_content<trim_end_text>(*this, source, pattern, store, self, units);
      !done || !content(source).empty()) {
    return done;
  }
  return trim_end_in_place(intro, pattern, units);
}

// `out` needs room for rendered_size() bytes; no NUL is added.
char* Chunk::render_to(std::string_view source, char* out) const {
  const auto put = [&out](std::string_view text) {
    out = std::copy(text.begin(), text.end(), out);
  };
  put(intro.view());
  put(content(source));
  put(outro.view());
  return out;
}

}  // namespace quillet
