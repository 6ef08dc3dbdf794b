// A text that grows at both ends in amortised constant time per byte. Chunk intros and outros
// take text at the front (prepend_left, prepend_right) as well as at the back, and a caller may
// insert at one offset many thousands of times, so neither end may cost a copy of the whole text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class TwoEndedText {
 public:
  std::string_view view() const {
    return storage_ ? std::string_view(storage_->bytes).substr(storage_->head) : std::string_view();
  }
  std::size_t size() const { return storage_ ? storage_->bytes.size() - storage_->head : 0; }
  bool empty() const { return size() == 0; }
  // Heap bytes behind the text, the room for later inserts included.
  std::size_t held_bytes() const {
    return storage_ ? sizeof(Storage) + storage_->bytes.capacity() : 0;
  }

  void append(std::string_view text);
  void prepend(std::string_view text);
  // Keeps only bytes [from, to) of the current text.
  void keep(std::size_t from, std::size_t to);
  void clear() { storage_.reset(); }

 private:
  // The text is bytes[head..]; bytes[0..head) is room for later prepends.
  struct Storage {
    std::string bytes;
    std::size_t head = 0;
  };
  // Null while the text is empty, so that the many chunks without inserts cost one pointer.
  std::unique_ptr<Storage> storage_;
};

}  // namespace quillet
