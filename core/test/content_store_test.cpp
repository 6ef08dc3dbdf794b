#include "content_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

TEST(ContentStoreTest, RecordsKeepTheirTextsWhereverLaterOnesGo) {
  ContentStore store;
  std::vector<std::string> texts;
  std::vector<ContentStore::Record> records;
  // Small texts fill growing blocks; every 500th is too large to share a block.
  for (int i = 0; i < 5000; ++i) {
    texts.push_back(i % 500 == 0 ? std::string(20000, static_cast<char>('a' + i % 26))
                                 : std::string("t\0", 2) + std::to_string(i));
    records.push_back(store.store(nullptr, texts.back()));
  }
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(ContentStore::view(records[i]), texts[i]) << i;
    bytes += 4 + texts[i].size();
  }
  EXPECT_EQ(store.used_bytes(), bytes);
  EXPECT_EQ(store.unused_bytes(), 0u);
}

TEST(ContentStoreTest, ATextThatFitsIsWrittenOverItsRecord) {
  ContentStore store;
  ContentStore::Record record = store.store(nullptr, "abcdef");
  EXPECT_EQ(store.store(record, "xyz"), record);
  EXPECT_EQ(ContentStore::view(record), "xyz");
  EXPECT_EQ(store.used_bytes(), 4u + 3);
  EXPECT_EQ(store.unused_bytes(), 3u);
  // A part of the record's own text, as a trim keeps it.
  EXPECT_EQ(store.store(record, ContentStore::view(record).substr(1)), record);
  EXPECT_EQ(ContentStore::view(record), "yz");
  // A longer text takes a new record; the old one is given up whole.
  ContentStore::Record longer = store.store(record, "longer text");
  EXPECT_NE(longer, record);
  EXPECT_EQ(ContentStore::view(longer), "longer text");
  EXPECT_EQ(store.used_bytes(), 4u + 11);
  EXPECT_EQ(store.unused_bytes(), 4u + 6);
}

TEST(ContentStoreTest, EmptyContentsShareOneRecordOutsideTheStore) {
  ContentStore store;
  ContentStore::Record record = store.store(nullptr, "abc");
  EXPECT_EQ(store.store(record, ""), ContentStore::empty_record());
  EXPECT_EQ(store.store(nullptr, ""), ContentStore::empty_record());
  EXPECT_EQ(ContentStore::view(ContentStore::empty_record()), "");
  EXPECT_EQ(store.used_bytes(), 0u);
  // Neither null nor the empty record belongs to the store.
  store.release(nullptr);
  store.release(ContentStore::empty_record());
  EXPECT_EQ(store.unused_bytes(), 4u + 3);
  // The empty record is never written over: a text for it takes a record of its own.
  ContentStore::Record filled = store.store(ContentStore::empty_record(), "x");
  EXPECT_NE(filled, ContentStore::empty_record());
  EXPECT_EQ(ContentStore::view(ContentStore::empty_record()), "");
}

TEST(ContentStoreTest, WastefulOnceUnusedBytesOutweighUsedOnesAndAFewKilobytes) {
  ContentStore store;
  const std::string kilobyte(1020, 'k');  // a record of 1024 bytes
  ContentStore::Record kept = store.store(nullptr, kilobyte);
  for (int i = 0; i < 4; ++i) store.release(store.store(nullptr, kilobyte));
  EXPECT_FALSE(store.wasteful());  // 4096 unused bytes: not worth a compaction yet
  store.release(store.store(nullptr, kilobyte));
  EXPECT_TRUE(store.wasteful());
  store.release(kept);
  for (int i = 0; i < 8; ++i) kept = store.store(nullptr, kilobyte);
  EXPECT_FALSE(store.wasteful());  // 8 KB used against 6 KB unused
}

}  // namespace
}  // namespace quillet
