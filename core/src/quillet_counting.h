// The bookkeeping of every edit that changes a text or a content in place: what the object
// holds, renders and has changed is counted before and after the change.
#pragma once

#include "quillet.h"

namespace quillet {

template <typename Change>
auto Quillet::counting_text(TwoEndedText& text, Change change) {
  const std::size_t held = text.held_bytes();
  const std::size_t size = text.size();
  auto result = change();
  text_bytes_ = text_bytes_ - held + text.held_bytes();
  rendered_bytes_ = rendered_bytes_ - size + text.size();
  inserted_bytes_ = inserted_bytes_ - size + text.size();
  return result;
}

template <typename Change>
auto Quillet::counting_chunk(Chunk& chunk, Change change) {
  const std::size_t held = chunk.intro.held_bytes() + chunk.outro.held_bytes();
  const std::uint64_t size = chunk.rendered_size(original_);
  const std::uint64_t inserted = chunk.intro.size() + chunk.outro.size();
  const bool edited = chunk.is_edited();
  auto result = change();
  text_bytes_ = text_bytes_ - held + chunk.intro.held_bytes() + chunk.outro.held_bytes();
  rendered_bytes_ = rendered_bytes_ - size + chunk.rendered_size(original_);
  inserted_bytes_ = inserted_bytes_ - inserted + chunk.intro.size() + chunk.outro.size();
  edited_chunks_ = edited_chunks_ - (edited ? 1 : 0) + (chunk.is_edited() ? 1 : 0);
  return result;
}

}  // namespace quillet
