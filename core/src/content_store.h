// The replacement contents of one object's chunks. Each content is a record: its byte length
// (4 bytes, native order, unaligned) followed by its bytes, placed one after another in blocks
// that never move. A chunk keeps a single pointer to its record and reads its content without
// the store, and placing a text costs no allocation but the occasional new block: an object
// with tens of thousands of overwritten chunks holds their texts in a few blocks instead of one
// heap allocation each.
//
// Invariants:
// - used_bytes() counts the records in use, headers included; unused_bytes() the bytes of
//   records given up and the space a record no longer fills after a shorter text was written
//   over it. Together they are every byte placed in the blocks.
// - The empty content is one shared record outside every store, never written.
//
// A record is never freed on its own. A text no longer than the record it replaces is written
// over it in place; any other takes a new record and leaves the old one unused. The owner asks
// wasteful() after the edits that can waste without bound and then moves every record in use
// into a fresh store, so unused bytes never outweigh used ones by much.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace quillet {

class ContentStore {
 public:
  using Record = char*;

  ContentStore() = default;
  ContentStore(const ContentStore&) = delete;
  ContentStore& operator=(const ContentStore&) = delete;
  ContentStore(ContentStore&&) = default;
  ContentStore& operator=(ContentStore&&) = default;

  static std::string_view view(const char* record) {
    std::uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    return {record + sizeof size, size};
  }
  static Record empty_record() { return kEmptyRecord; }

  // A record holding `text`, to take the place of `record` (null when there was none): `record`
  // itself when the text fits in it, else a new one, `record` then being given up. `text` may
  // lie inside `record`, as when a trim keeps part of a content.
  Record store(Record record, std::string_view text);
  // Gives up `record` (null and the empty record are no records of this store).
  void release(Record record);

  // True once the unused bytes outweigh the used ones and are worth a compaction.
  bool wasteful() const;
  std::size_t used_bytes() const { return used_; }
  std::size_t unused_bytes() const { return unused_; }

 private:
  static constexpr std::size_t kHeader = sizeof(std::uint32_t);
  // Blocks grow from kFirstBlock to kLargestBlock bytes; a record larger than a quarter of the
  // largest gets a block of its own.
  static constexpr std::size_t kFirstBlock = 64;
  static constexpr std::size_t kLargestBlock = std::size_t{64} << 10;
  // Below this many unused bytes a compaction would cost more than it gives back.
  static constexpr std::size_t kWorthCompacting = 4096;

  static inline char kEmptyRecord[kHeader] = {};

  static std::size_t record_size(const char* record) { return kHeader + view(record).size(); }
  static void write(Record record, std::string_view text);
  Record place(std::string_view text);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t last_block_size_ = 0;
  char* free_ = nullptr;  // the unused end of the last regular block
  std::size_t room_ = 0;  // bytes at free_
  std::size_t used_ = 0;
  std::size_t unused_ = 0;
};

}  // namespace quillet
