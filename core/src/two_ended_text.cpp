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

TwoEndedText::Storage& TwoEndedText::to_heap() {
  auto* s = new Storage{std::string(raw_.data(), inline_size())};
  std::memcpy(raw_.data(), &s, sizeof s);
  raw_[kTag] = kOnHeap;
  return *s;
}

void TwoEndedText::release_storage() { delete storage(); }

void TwoEndedText::append(std::string_view text) {
  if (text.empty()) return;
  if (!on_heap()) {
    const std::size_t size = inline_size();
    if (size + text.size() <= kInlineBytes) {
      std::copy(text.begin(), text.end(), raw_.data() + size);
      raw_[kTag] = static_cast<char>(size + text.size());
      return;
    }
  }
  std::string& bytes = on_heap() ? storage()->bytes : to_heap().bytes;
  if (bytes.size() + text.size() > bytes.capacity()) {
    const std::size_t wanted = bytes.size() + std::max(text.size(), growth(bytes.size()));
    bytes.reserve(std::min(wanted, bytes.max_size()));
  }
  bytes.append(text);
}

void TwoEndedText::prepend(std::string_view text) {
  if (text.empty()) return;
  if (!on_heap()) {
    const std::size_t size = inline_size();
    if (size + text.size() <= kInlineBytes) {
      std::copy_backward(raw_.data(), raw_.data() + size, raw_.data() + size + text.size());
      std::copy(text.begin(), text.end(), raw_.data());
      raw_[kTag] = static_cast<char>(size + text.size());
      return;
    }
    // A first insert too long to hold inline is kept without room in front, which saves the
    // allocation a text that takes no second insert would need once room is added to it.
    if (size == 0) {
      to_heap().bytes.assign(text);
      return;
    }
  }
  Storage& s = on_heap() ? *storage() : to_heap();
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
  if (!on_heap()) {
    std::copy(raw_.data() + from, raw_.data() + to, raw_.data());
    raw_[kTag] = static_cast<char>(to - from);
    return;
  }
  Storage& s = *storage();
  s.bytes.resize(s.head + to);
  s.head += from;
}

}  // namespace quillet
