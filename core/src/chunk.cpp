#include "chunk.h"

#include <algorithm>
#include <cassert>

namespace quillet {

void Chunk::set_content(std::string_view source, std::string_view text) {
  if (text == original(source)) {
    replaced_.reset();
  } else if (replaced_) {
    replaced_->assign(text);
  } else {
    replaced_ = std::make_unique<std::string>(text);
  }
}

Chunk Chunk::split_off(std::uint32_t index) {
  assert(start <= index && index < end);
  assert(!replaced_ || replaced_->empty());
  Chunk after(index, end);
  after.outro = std::move(outro);
  if (replaced_) after.replaced_ = std::make_unique<std::string>();
  end = index;
  // Only a cut at a chunk's very start leaves an empty half, whose empty content then equals
  // its empty original.
  if (start == end) replaced_.reset();
  return after;
}

char* Chunk::render_to(std::string_view source, char* out) const {
  const auto put = [&out](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
  put(intro.view());
  put(content(source));
  put(outro.view());
  return out;
}

}  // namespace quillet
