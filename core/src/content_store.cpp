#include "content_store.h"

#include <algorithm>
#include <cassert>

namespace quillet {

void ContentStore::write_text(Record record, std::string_view text) {
  // memmove: the text may already lie inside this record.
  std::memmove(record + kHeader, text.data(), text.size());
  write_field(record, kSizeField, static_cast<std::uint32_t>(text.size()));
}

ContentStore::Record ContentStore::place(std::string_view text, std::uint32_t owner) {
  const std::size_t needed = kHeader + text.size();
  Block* block = nullptr;
  if (needed > kLargestBlock / 4) {
    // Alone in its block, so the regular block in use keeps its room.
    block = &blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(needed), needed, 0, true);
    allocated_ += needed;
  } else {
    if (current_ == kNoBlock || blocks_[current_].size - blocks_[current_].filled < needed) {
      last_block_size_ = std::clamp(2 * last_block_size_, kFirstBlock, kLargestBlock);
      const std::size_t size = std::max(last_block_size_, needed);
      current_ = blocks_.size();
      blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size), size, 0, false);
      allocated_ += size;
    }
    block = &blocks_[current_];
  }
  const Record record = block->bytes.get() + block->filled;
  block->filled += needed;
  write_field(record, kCapacityField, static_cast<std::uint32_t>(text.size()));
  write_field(record, kOwnerField, owner);
  write_text(record, text);
  used_ += needed;
  return record;
}

void ContentStore::adopt(Block block) {
  const char* const record = block.bytes.get();
  used_ += kHeader + view(record).size();
  unused_ += read_field(record, kCapacityField) - view(record).size();
  allocated_ += block.size;
  blocks_.push_back(std::move(block));
}

ContentStore::Record ContentStore::store(Record record, std::string_view text,
                                         std::uint32_t owner) {
  if (text.empty()) {
    release(record);
    return kEmptyRecord;
  }
  if (record != nullptr && record != kEmptyRecord &&
      text.size() <= read_field(record, kCapacityField)) {
    // The room the old text left or takes back moves between the two counts.
    const std::size_t old_size = view(record).size();
    write_text(record, text);
    used_ = used_ - old_size + text.size();
    unused_ = unused_ + old_size - text.size();
    return record;
  }
  // Nothing of `text` lies in `record` here (a text inside it is no longer than its text), so
  // the record can be given up before or after the copy alike.
  release(record);
  return place(text, owner);
}

void ContentStore::release(Record record) {
  if (record == nullptr || record == kEmptyRecord) return;
  const std::size_t size = kHeader + view(record).size();
  assert(size <= used_);
  used_ -= size;
  unused_ += size;
  write_field(record, kOwnerField, kGivenUp);
}

bool ContentStore::wasteful() const { return unused_ > std::max(used_, kWorthCompacting); }

}  // namespace quillet
