/*
 * Places, overwrites and gives up records, keeping the byte counts that decide when a compaction
 * pays. store and store_original_part take the same path: rewrite tries the old record's room, and
 * if that fails the old record is released and place makes a new one. Callers must keep the
 * returned pointer, as it may differ from the one they passed.
 */
#include "content_store.h"

#include <algorithm>
#include <cassert>

namespace quillet {

void ContentStore::write_payload(Record record, std::string_view payload, std::uint32_t size) {
  // memmove: the payload may already lie inside this record.
  std::memmove(record + kHeader, payload.data(), payload.size());
  write_field(record, kSizeField, size);
}

ContentStore::Record ContentStore::place(std::string_view payload, std::uint32_t owner,
                                         std::uint32_t size) {
  const std::size_t needed = kHeader + payload.size();
  Block* block = nullptr;
  if (needed > kLargestBlock / 4) {
    // Alone in its block, so the regular block in use keeps its room.
    block = &blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(needed), needed, 0, true);
    allocated_ += needed;
  } else {
    if (current_ == kNoBlock || blocks_[current_].size - blocks_[current_].filled < needed) {
      // Sizes double from 64 to 65536 bytes; the first time, 2 * 0 is clamped to 64. If that first
      // record needs 1000 bytes, its block gets exactly 1000, and the doubling still goes on from
      // 64.
      last_block_size_ = std::clamp(2 * last_block_size_, kFirstBlock, kLargestBlock);
      const std::size_t block_size = std::max(last_block_size_, needed);
      // An index stays right when blocks_ grows, where a pointer to the block would not; the
      // records' bytes are separate heap arrays and do not move.
      current_ = blocks_.size();
      blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(block_size), block_size, 0,
                           false);
      allocated_ += block_size;
    }
    block = &blocks_[current_];
  }
  const Record record = block->bytes.get() + block->filled;
  block->filled += needed;
  // The capacity is never changed afterwards: compact steps from record to record by it, even when
  // a shorter text has been written.
  write_field(record, kCapacityField, static_cast<std::uint32_t>(payload.size()));
  write_field(record, kOwnerField, owner);
  write_payload(record, payload, size);
  used_ += needed;
  return record;
}

void ContentStore::adopt(Block block) {
  const char* const record = block.bytes.get();
  used_ += kHeader + payload(record).size();
  unused_ += read_field(record, kCapacityField) - payload(record).size();
  allocated_ += block.size;
  blocks_.push_back(std::move(block));
}

ContentStore::Record ContentStore::rewrite(Record record, std::string_view new_payload,
                                           std::uint32_t size) {
  if (record == nullptr || record == kEmptyRecord ||
      new_payload.size() > read_field(record, kCapacityField)) {
    return nullptr;
  }
  // The room the old payload left or takes back moves between the two counts.
  const std::size_t old_size = payload(record).size();
  // The old size is read before this call because the call overwrites the length field. Writing 4
  // bytes over 10 moves 6 from used to unused; 9 bytes written later take 5 back.
  write_payload(record, new_payload, size);
  used_ = used_ - old_size + new_payload.size();
  unused_ = unused_ + old_size - new_payload.size();
  return record;
}

ContentStore::Record ContentStore::store(Record record, std::string_view text,
                                         std::uint32_t owner) {
  if (text.empty()) {
    release(record);
    return kEmptyRecord;
  }
  const auto size = static_cast<std::uint32_t>(text.size());
  if (Record rewritten = rewrite(record, text, size)) return rewritten;
  // Nothing of `text` lies in `record` here (a text inside it is no longer than its text), so
  // the record can be given up before or after the copy alike.
  release(record);
  return place(text, owner, size);
}

ContentStore::Record ContentStore::store_original_part(Record record, std::uint32_t from,
                                                       std::uint32_t to, std::uint32_t owner) {
  const std::uint32_t offsets[] = {from, to};
  const std::string_view part(reinterpret_cast<const char*>(offsets), kPartBytes);
  if (Record rewritten = rewrite(record, part, kOriginalPart)) return rewritten;
  release(record);
  return place(part, owner, kOriginalPart);
}

void ContentStore::release(Record record) {
  if (record == nullptr || record == kEmptyRecord) return;
  const std::size_t size = kHeader + payload(record).size();
  assert(size <= used_);
  // Room beyond the payload is already counted as unused, so only the header and payload move. A
  // second release of the same record would count them twice.
  used_ -= size;
  unused_ += size;
  write_field(record, kOwnerField, kGivenUp);
}

// With 1000 bytes used, 4096 unused are not enough but 4097 are; with 10000 used, it takes 10001.
bool ContentStore::wasteful() const { return unused_ > std::max(used_, kWorthCompacting); }

}  // namespace quillet
