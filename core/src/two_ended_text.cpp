#include "two_ended_text.h"

#include <algorithm>

namespace quillet {

namespace {

// Texts up to this many bytes double the room they grow by; longer ones add half of what they
// hold. In the 4 GiB memory of the WebAssembly build, doubling a text of 1 GiB asks for 2 GiB
// while the 1 GiB is still held, which fails with most of the memory unused. Any factor above 1
// keeps the cost per byte amortised constant.
constexpr std::size_t kDoublingLimit = std::size_t{64} << 20;

// Bytes of room to add to a text of `held` bytes when it must grow.
std::size_t growth(std::size_t held) { return held <= kDoublingLimit ? held : held / 2; }

}  // namespace

void TwoEndedText::append(std::string_view text) {
  if (text.empty()) return;
  if (!storage_) storage_ = std::make_unique<Storage>();
  std::string& bytes = storage_->bytes;
  if (bytes.size() + text.size() > bytes.capacity()) {
    const std::size_t wanted = bytes.size() + std::max(text.size(), growth(bytes.size()));
    bytes.reserve(std::min(wanted, bytes.max_size()));
  }
  bytes.append(text);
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
    // Leave room in front for the text and as much again as growth() adds, so that the room grows
    // geometrically.
    const std::size_t kept = s.bytes.size() - s.head;
    const std::size_t room = std::max(growth(kept) + text.size(), std::size_t{16});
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
