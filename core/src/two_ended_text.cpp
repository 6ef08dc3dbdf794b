#include "two_ended_text.h"

#include <algorithm>

namespace quillet {

void TwoEndedText::append(std::string_view text) {
  if (text.empty()) return;
  if (!storage_) storage_ = std::make_unique<Storage>();
  storage_->bytes.append(text);
}

void TwoEndedText::prepend(std::string_view text) {
  if (text.empty()) return;
  // Most texts take one insert: the first is kept without room in front, which saves the
  // allocation a short text needs once room is added to it.
  if (!storage_) {
    storage_ = std::make_unique<Storage>();
    storage_->bytes.assign(text);
    return;
  }
  Storage& s = *storage_;
  if (s.head < text.size()) {
    // Leave as much room in front as the text will then hold, so prepends double the room.
    const std::size_t kept = s.bytes.size() - s.head;
    const std::size_t room = std::max(kept + text.size(), std::size_t{16});
    std::string grown;
    grown.reserve(room + kept + text.size());
    grown.resize(room);
    grown.append(s.bytes, s.head, kept);
    s.bytes = std::move(grown);
    s.head = room;
  }
  s.head -= text.size();
  std::copy(text.begin(), text.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(s.head));
}

void TwoEndedText::keep(std::size_t from, std::size_t to) {
  if (from == to) {
    clear();
    return;
  }
  Storage& s = *storage_;
  s.bytes.resize(s.head + to);
  s.head += from;
}

}  // namespace quillet
