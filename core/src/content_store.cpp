#include "content_store.h"

#include <algorithm>
#include <cassert>

namespace quillet {

void ContentStore::write(Record record, std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  // memmove: the text may already lie inside this record.
  std::memmove(record + kHeader, text.data(), text.size());
  std::memcpy(record, &size, sizeof size);
}

ContentStore::Record ContentStore::place(std::string_view text) {
  const std::size_t needed = kHeader + text.size();
  Record record = nullptr;
  if (needed > kLargestBlock / 4) {
    // Alone in its block, so the regular block in use keeps its room.
    record = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(needed)).get();
  } else {
    if (room_ < needed) {
      last_block_size_ = std::clamp(2 * last_block_size_, kFirstBlock, kLargestBlock);
      const std::size_t size = std::max(last_block_size_, needed);
      free_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
      room_ = size;
    }
    record = free_;
    free_ += needed;
    room_ -= needed;
  }
  write(record, text);
  used_ += needed;
  return record;
}

ContentStore::Record ContentStore::store(Record record, std::string_view text) {
  if (text.empty()) {
    release(record);
    return kEmptyRecord;
  }
  if (record != nullptr && record != kEmptyRecord && text.size() <= view(record).size()) {
    const std::size_t freed = view(record).size() - text.size();
    write(record, text);
    used_ -= freed;
    unused_ += freed;
    return record;
  }
  // Nothing of `text` lies in `record` here (a text inside it is no longer than it), so the
  // record can be given up before or after the copy alike.
  release(record);
  return place(text);
}

void ContentStore::release(Record record) {
  if (record == nullptr || record == kEmptyRecord) return;
  const std::size_t size = record_size(record);
  assert(size <= used_);
  used_ -= size;
  unused_ += size;
}

bool ContentStore::wasteful() const { return unused_ > std::max(used_, kWorthCompacting); }

}  // namespace quillet
