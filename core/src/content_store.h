// The replacement contents of one object's chunks. Each content is a record: a header of three
// 32-bit numbers (native order, unaligned) — the text's byte length, the bytes the record can
// hold, and its owner, the index of the chunk that points at it — followed by its bytes. A
// content that is a part of the original (what a trim keeps of an unedited chunk) is a record
// too, marked by kOriginalPart in place of the length and holding the part's two byte offsets,
// so that a chunk needs no field of its own for the rare trimmed case. Records
// are placed one after another in blocks that never move; a chunk keeps a single pointer to its
// record and reads its content without the store. Placing a text costs no allocation but the
// occasional new block: an object with tens of thousands of overwritten chunks holds their texts
// in a few blocks instead of one heap allocation each.
//
// Invariants:
// - used_bytes() counts the headers and payloads of the records in use; unused_bytes() the bytes of
//   records given up and the room a record no longer fills after a shorter text was written over
//   it. Together they are every byte placed in the blocks.
// - Every record in use names its owner; a record given up is marked as such, so a walk over
//   the blocks tells the two apart without asking the owners.
// - The empty content is one shared record outside every store, never written.
//
// A record is never freed on its own. A text that fits in the record it replaces (in the bytes
// it was made for) is written over it in place; any other takes a new record and leaves the old
// one unused. Once wasteful()
// says the unused bytes outweigh the used ones, the owner calls compact(), which walks the
// blocks, not the owners: it costs one step per record placed and one copy of the bytes in use,
// which are fewer than the unused bytes it frees. So an edit pays for its compaction in what it
// wasted, however many chunks the object has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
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

  // The text of a record that holds one (not a part of the original).
  static std::string_view view(const char* record) {
    return {record + kHeader, read_field(record, kSizeField)};
  }
  static bool is_original_part(const char* record) {
    return read_field(record, kSizeField) == kOriginalPart;
  }
  // Byte offsets [from, to) into the original of a part record.
  static std::pair<std::uint32_t, std::uint32_t> original_part(const char* record) {
    return {read_field(record, kPartFrom), read_field(record, kPartTo)};
  }
  // The content a record stands for; `source` is the whole original.
  static std::string_view content(const char* record, std::string_view source) {
    if (!is_original_part(record)) return view(record);
    const auto [from, to] = original_part(record);
    return source.substr(from, to - from);
  }
  static Record empty_record() { return kEmptyRecord; }

  // A record holding `text` for `owner`, to take the place of `record` (null when there was
  // none): `record` itself when the text fits in it, else a new one, `record` then being given
  // up. `text` may lie inside `record`, as when a trim keeps part of a content.
  Record store(Record record, std::string_view text, std::uint32_t owner);
  // A record holding the part [from, to) of the original for `owner`, to take the place of
  // `record` as store() does.
  Record store_original_part(Record record, std::uint32_t from, std::uint32_t to,
                             std::uint32_t owner);
  // Gives up `record` (null and the empty record are no records of this store).
  void release(Record record);
  // Names `owner` as the owner of `record`, after the owner was renumbered (null and the empty
  // record have no owner).
  static void set_owner(Record record, std::uint32_t owner) {
    if (record != nullptr && record != kEmptyRecord) write_field(record, kOwnerField, owner);
  }

  // A store holding a copy of every record in use, packed into fresh blocks, calling
  // `copied(owner, record)` with each record's copy.
  template <typename Copied>
  ContentStore copy(Copied&& copied) const;

  // True once the unused bytes outweigh the used ones and are worth a compaction.
  bool wasteful() const;
  // Moves every record in use out of the blocks that hold unused bytes and frees those blocks,
  // calling `moved(owner, record)` for each record that now lives elsewhere. A large record
  // alone in its block keeps its place while it fills at least half of it.
  template <typename Moved>
  void compact(Moved&& moved);

  std::size_t used_bytes() const { return used_; }
  std::size_t unused_bytes() const { return unused_; }
  // Bytes of the blocks, placed or not: what the store holds of the heap.
  std::size_t allocated_bytes() const { return allocated_; }

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
    std::size_t filled;  // bytes taken by records, from the start
    bool alone;          // holds one large record and nothing else
  };

  static constexpr std::size_t kSizeField = 0;
  static constexpr std::size_t kCapacityField = 1;
  static constexpr std::size_t kOwnerField = 2;
  static constexpr std::size_t kHeader = 3 * sizeof(std::uint32_t);
  // The payload of a part record: its two offsets, after the header.
  static constexpr std::size_t kPartFrom = 3;
  static constexpr std::size_t kPartTo = 4;
  static constexpr std::size_t kPartBytes = 2 * sizeof(std::uint32_t);
  // No text is this long: an original is shorter than 2^32 bytes, and so is every content.
  static constexpr std::uint32_t kOriginalPart = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::uint32_t kGivenUp = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t kNoBlock = std::numeric_limits<std::size_t>::max();
  // Blocks grow from kFirstBlock to kLargestBlock bytes; a record larger than a quarter of the
  // largest gets a block of its own.
  static constexpr std::size_t kFirstBlock = 64;
  static constexpr std::size_t kLargestBlock = std::size_t{64} << 10;
  // Below this many unused bytes a compaction would cost more than it gives back.
  static constexpr std::size_t kWorthCompacting = 4096;

  static inline char kEmptyRecord[kHeader] = {};

  static std::uint32_t read_field(const char* record, std::size_t field) {
    std::uint32_t value = 0;
    std::memcpy(&value, record + field * sizeof value, sizeof value);
    return value;
  }
  static void write_field(char* record, std::size_t field, std::uint32_t value) {
    std::memcpy(record + field * sizeof value, &value, sizeof value);
  }
  // The bytes after the header that are in use: the text, or the two offsets of a part.
  static std::string_view payload(const char* record) {
    return {record + kHeader, is_original_part(record) ? kPartBytes : view(record).size()};
  }
  // Writes `payload` and the length field `size` (the payload's length, or kOriginalPart).
  static void write_payload(Record record, std::string_view payload, std::uint32_t size);
  // Writes over `record` if the payload fits in its room, moving the counts along; else null.
  Record rewrite(Record record, std::string_view payload, std::uint32_t size);
  Record place(std::string_view payload, std::uint32_t owner, std::uint32_t size);
  // Calls visit(record, owner) on each record in use in `block`, in order, while it returns true.
  template <typename Visit>
  static void for_each_in_use(const Block& block, Visit&& visit);
  // Takes over a block of another store whose one record stays where it is.
  void adopt(Block block);

  std::vector<Block> blocks_;
  // The regular block that takes new records, if any; large records' blocks come after it.
  std::size_t current_ = kNoBlock;
  std::size_t last_block_size_ = 0;
  std::size_t used_ = 0;
  std::size_t unused_ = 0;
  std::size_t allocated_ = 0;
};

template <typename Visit>
void ContentStore::for_each_in_use(const Block& block, Visit&& visit) {
  for (std::size_t at = 0; at < block.filled;) {
    char* const record = block.bytes.get() + at;
    at += kHeader + read_field(record, kCapacityField);
    const std::uint32_t owner = read_field(record, kOwnerField);
    if (owner != kGivenUp && !visit(record, owner)) return;
  }
}

template <typename Moved>
void ContentStore::compact(Moved&& moved) {
  ContentStore fresh;
  for (Block& block : blocks_) {
    for_each_in_use(block, [&](char* record, std::uint32_t owner) {
      if (block.alone && 2 * payload(record).size() >= block.size - kHeader) {
        fresh.adopt(std::move(block));
        return false;
      }
      moved(owner, fresh.place(payload(record), owner, read_field(record, kSizeField)));
      return true;
    });
  }
  *this = std::move(fresh);
}

template <typename Copied>
ContentStore ContentStore::copy(Copied&& copied) const {
  ContentStore fresh;
  for (const Block& block : blocks_) {
    for_each_in_use(block, [&](const char* record, std::uint32_t owner) {
      copied(owner, fresh.place(payload(record), owner, read_field(record, kSizeField)));
      return true;
    });
  }
  return fresh;
}

}  // namespace quillet
