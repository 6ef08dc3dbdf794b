// A text that grows at both ends in amortised constant time per byte. Chunk intros and outros
// take text at the front (prepend_left, prepend_right) as well as at the back, and a caller may
// insert at one offset many thousands of times, so neither end may cost a copy of the whole text.
//
// A text of up to kInlineBytes bytes is held inside the object itself, and only a longer one on
// the heap. Most inserts are a comment or a few characters: held inline they cost no allocation,
// and a walk over chunks laid out in chain order reads them without leaving the chunks' memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quillet {

class TwoEndedText {
 public:
  static constexpr std::size_t kInlineBytes = 15;

  TwoEndedText() = default;
  TwoEndedText(const TwoEndedText&) = delete;
  TwoEndedText& operator=(const TwoEndedText&) = delete;
  TwoEndedText(TwoEndedText&& other) noexcept : raw_(other.raw_) { other.raw_[kTag] = 0; }
  TwoEndedText& operator=(TwoEndedText&& other) noexcept {
    if (this != &other) {
      clear();
      raw_ = other.raw_;
      other.raw_[kTag] = 0;
    }
    return *this;
  }
  ~TwoEndedText() { clear(); }

  std::string_view view() const {
    if (!on_heap()) return {raw_.data(), inline_size()};
    const Storage& s = *storage();
    return std::string_view(s.bytes).substr(s.head);
  }
  std::size_t size() const {
    if (!on_heap()) return inline_size();
    const Storage& s = *storage();
    return s.bytes.size() - s.head;
  }
  bool empty() const { return size() == 0; }
  // Heap bytes behind the text, the room for later inserts included; none while inline.
  std::size_t held_bytes() const {
    return on_heap() ? sizeof(Storage) + storage()->bytes.capacity() : 0;
  }

  // A copy of the text, held inline or on the heap as this one is, without room for prepends.
  TwoEndedText copy() const {
    TwoEndedText result;
    if (on_heap()) {
      result.append(view());
    } else {
      result.raw_ = raw_;
    }
    return result;
  }

  void append(std::string_view text);
  void prepend(std::string_view text);
  // Keeps only bytes [from, to) of the current text.
  void keep(std::size_t from, std::size_t to);
  void clear() {
    if (on_heap()) release_storage();
    raw_[kTag] = 0;
  }

 private:
  // The text is bytes[head..]; bytes[0..head) is room for later prepends.
  struct Storage {
    std::string bytes;
    std::size_t head = 0;
  };

  // raw_[kTag] is the byte length of an inline text, held in raw_[0, length), or kOnHeap when
  // raw_ starts with a pointer to the Storage of a longer one.
  static constexpr std::size_t kTag = kInlineBytes;
  static constexpr char kOnHeap = static_cast<char>(0xFF);

  bool on_heap() const { return raw_[kTag] == kOnHeap; }
  std::size_t inline_size() const { return static_cast<unsigned char>(raw_[kTag]); }
  Storage* storage() const {
    Storage* s = nullptr;
    std::memcpy(&s, raw_.data(), sizeof s);
    return s;
  }
  // Moves an inline text to a Storage of its own and returns it.
  Storage& to_heap();
  // Out of line, so that clearing or destroying the many inline texts stays one test.
  void release_storage();

  alignas(Storage*) std::array<char, kInlineBytes + 1> raw_{};
};

}  // namespace quillet
