#include "content_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace quillet {
namespace {

constexpr std::size_t kHeader = 12;

TEST(ContentStoreTest, RecordsKeepTheirTextsWhereverLaterOnesGo) {
  ContentStore store;
  std::vector<std::string> texts;
  std::vector<ContentStore::Record> records;
  // Small texts fill growing blocks; every 500th is too large to share a block.
  for (std::uint32_t i = 0; i < 5000; ++i) {
    texts.push_back(i % 500 == 0 ? std::string(20000, static_cast<char>('a' + i % 26))
                                 : std::string("t\0", 2) + std::to_string(i));
    records.push_back(store.store(nullptr, texts.back(), i));
  }
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(ContentStore::view(records[i]), texts[i]) << i;
    bytes += kHeader + texts[i].size();
  }
  EXPECT_EQ(store.used_bytes(), bytes);
  EXPECT_EQ(store.unused_bytes(), 0u);
  EXPECT_GE(store.allocated_bytes(), bytes);
}

TEST(ContentStoreTest, ATextThatFitsIsWrittenOverItsRecord) {
  ContentStore store;
  ContentStore::Record record = store.store(nullptr, "abcdef", 0);
  EXPECT_EQ(store.store(record, "xyz", 0), record);
  EXPECT_EQ(ContentStore::view(record), "xyz");
  EXPECT_EQ(store.used_bytes(), kHeader + 3);
  EXPECT_EQ(store.unused_bytes(), 3u);
  // A part of the record's own text, as a trim keeps it.
  EXPECT_EQ(store.store(record, ContentStore::view(record).substr(1), 0), record);
  EXPECT_EQ(ContentStore::view(record), "yz");
  // The room the record was made for takes a longer text back in place.
  EXPECT_EQ(store.store(record, "uvwxyz", 0), record);
  EXPECT_EQ(store.used_bytes(), kHeader + 6);
  EXPECT_EQ(store.unused_bytes(), 0u);
  // A text longer than that takes a new record; the old one is given up whole.
  ContentStore::Record longer = store.store(record, "longer text", 0);
  EXPECT_NE(longer, record);
  EXPECT_EQ(ContentStore::view(longer), "longer text");
  EXPECT_EQ(store.used_bytes(), kHeader + 11);
  EXPECT_EQ(store.unused_bytes(), kHeader + 6);
}

TEST(ContentStoreTest, APartOfTheOriginalIsARecordOfTwoOffsets) {
  constexpr std::string_view kSource = "abcdefgh";
  ContentStore store;
  ContentStore::Record record = store.store(nullptr, "0123456789", 0);
  // Written over a text record that has room for it, and read back through the original.
  EXPECT_EQ(store.store_original_part(record, 2, 5, 0), record);
  EXPECT_TRUE(ContentStore::is_original_part(record));
  EXPECT_EQ(ContentStore::content(record, kSource), "cde");
  EXPECT_EQ(store.used_bytes(), kHeader + 8);
  EXPECT_EQ(store.unused_bytes(), 2u);
  // A text takes the record back.
  EXPECT_EQ(store.store(record, "xyz", 0), record);
  EXPECT_FALSE(ContentStore::is_original_part(record));
  EXPECT_EQ(ContentStore::content(record, kSource), "xyz");
  // A record too small for the offsets is given up for a new one.
  ContentStore::Record small = store.store(nullptr, "q", 1);
  ContentStore::Record part = store.store_original_part(small, 1, 7, 1);
  EXPECT_NE(part, small);
  EXPECT_EQ(ContentStore::content(part, kSource), "bcdefg");
  EXPECT_EQ(store.used_bytes(), 2 * kHeader + 3 + 8);
}

TEST(ContentStoreTest, EmptyContentsShareOneRecordOutsideTheStore) {
  ContentStore store;
  ContentStore::Record record = store.store(nullptr, "abc", 0);
  EXPECT_EQ(store.store(record, "", 0), ContentStore::empty_record());
  EXPECT_EQ(store.store(nullptr, "", 0), ContentStore::empty_record());
  EXPECT_EQ(ContentStore::view(ContentStore::empty_record()), "");
  EXPECT_EQ(store.used_bytes(), 0u);
  // Neither null nor the empty record belongs to the store.
  store.release(nullptr);
  store.release(ContentStore::empty_record());
  EXPECT_EQ(store.unused_bytes(), kHeader + 3);
  // The empty record is never written over: a text for it takes a record of its own.
  ContentStore::Record filled = store.store(ContentStore::empty_record(), "x", 0);
  EXPECT_NE(filled, ContentStore::empty_record());
  EXPECT_EQ(ContentStore::view(ContentStore::empty_record()), "");
}

TEST(ContentStoreTest, WastefulOnceUnusedBytesOutweighUsedOnesAndAFewKilobytes) {
  ContentStore store;
  const std::string kilobyte(1024 - kHeader, 'k');
  ContentStore::Record kept = store.store(nullptr, kilobyte, 0);
  for (int i = 0; i < 4; ++i) store.release(store.store(nullptr, kilobyte, 1));
  EXPECT_FALSE(store.wasteful());  // 4096 unused bytes: not worth a compaction yet
  store.release(store.store(nullptr, kilobyte, 1));
  EXPECT_TRUE(store.wasteful());
  store.release(kept);
  for (int i = 0; i < 8; ++i) kept = store.store(nullptr, kilobyte, 0);
  EXPECT_FALSE(store.wasteful());  // 8 KB used against 6 KB unused
}

// Owners stand for chunks: the compaction tells each owner where its record went, and every
// owner's text must read the same afterwards.
TEST(ContentStoreTest, CompactionMovesWhatIsInUseAndFreesTheRest) {
  ContentStore store;
  std::map<std::uint32_t, ContentStore::Record> records;
  std::map<std::uint32_t, std::string> texts;
  for (std::uint32_t owner = 0; owner < 300; ++owner) {
    texts[owner] =
        std::string(owner % 3 == 0 ? 30000 : 40 + owner, static_cast<char>('a' + owner % 26));
    records[owner] = store.store(nullptr, texts[owner], owner);
  }
  // Give up most records, shorten a large one to less than half its room, keep one whole.
  for (std::uint32_t owner = 0; owner < 300; ++owner) {
    if (owner % 10 == 0 || owner == 3 || owner == 6) continue;
    store.release(records[owner]);
    records.erase(owner);
    texts.erase(owner);
  }
  texts[3] = "short";
  records[3] = store.store(records[3], texts[3], 3);
  // Owner 1000 holds a part of an original, "cd" of "abcdef", among the small records.
  const ContentStore::Record part = store.store_original_part(nullptr, 2, 4, 1000);
  ASSERT_TRUE(store.wasteful());
  const ContentStore::Record kept_in_place = records[6];

  std::vector<std::uint32_t> moved;
  ContentStore::Record moved_part = part;
  store.compact([&](std::uint32_t owner, ContentStore::Record record) {
    moved.push_back(owner);
    (owner == 1000 ? moved_part : records[owner]) = record;
  });
  EXPECT_EQ(ContentStore::content(moved_part, "abcdef"), "cd");
  std::size_t used = 0;
  for (const auto& [owner, text] : texts) {
    EXPECT_EQ(ContentStore::view(records[owner]), text) << owner;
    used += kHeader + text.size();
  }
  EXPECT_EQ(store.used_bytes(), used + kHeader + 8);
  EXPECT_EQ(store.unused_bytes(), 0u);
  EXPECT_FALSE(store.wasteful());
  // A large record that fills its block stays; the shortened one and the small ones move.
  EXPECT_EQ(records[6], kept_in_place);
  EXPECT_NE(std::find(moved.begin(), moved.end(), 3u), moved.end());
  EXPECT_EQ(std::find(moved.begin(), moved.end(), 6u), moved.end());
  // What the store holds is now about what is used: the given-up blocks are freed.
  EXPECT_LT(store.allocated_bytes(), 2 * used + (std::size_t{64} << 10));
}

}  // namespace
}  // namespace quillet
