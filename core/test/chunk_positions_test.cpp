#include "chunk_positions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace quillet {
namespace {

using Expected = std::map<std::uint32_t, ChunkId>;

// Whether the index answers both lookups of `offset` as a map of the same entries does.
::testing::AssertionResult agrees(const ChunkPositions& positions, const Expected& expected,
                                  std::uint32_t offset) {
  const auto holder = std::prev(expected.upper_bound(offset));
  const std::optional<ChunkId> starting =
      holder->first == offset ? std::optional<ChunkId>(holder->second) : std::nullopt;
  if (positions.holding(offset) != holder->second) {
    return ::testing::AssertionFailure() << "holding(" << offset << ") is "
                                         << positions.holding(offset) << ", not " << holder->second;
  }
  if (positions.starting_at(offset) != starting) {
    return ::testing::AssertionFailure() << "starting_at(" << offset << ") differs";
  }
  return ::testing::AssertionSuccess();
}

// Checked against a plain ordered map over enough entries to split many blocks, inserted in
// random order, with some starts entered twice.
TEST(ChunkPositionsTest, AgreesWithAnOrderedMapAcrossBlockSplits) {
  ChunkPositions positions;
  Expected expected;
  positions.set(0, 0);
  expected[0] = 0;
  std::mt19937 random(11);
  for (ChunkId id = 1; id < 20'000; ++id) {
    const std::uint32_t start = random() % 100'000;
    positions.set(start, id);
    expected[start] = id;
  }
  for (std::uint32_t offset = 0; offset < 100'010; offset += 7) {
    EXPECT_TRUE(agrees(positions, expected, offset));
  }
}

// A new index holds chunk 0 under offset 0 without being told, and keeps it when entries come.
TEST(ChunkPositionsTest, StartsWithTheFirstChunk) {
  ChunkPositions positions;
  EXPECT_EQ(positions.starting_at(0), std::optional<ChunkId>(0));
  EXPECT_FALSE(positions.starting_at(5).has_value());
  EXPECT_EQ(positions.holding(7), 0U);
  EXPECT_EQ(positions.held_bytes(), 0U);
  positions.set(5, 1);
  const Expected expected{{0, 0}, {5, 1}};
  for (const std::uint32_t offset : {0U, 4U, 5U, 6U}) {
    EXPECT_TRUE(agrees(positions, expected, offset));
  }
  // A cut at the start replaces the first chunk's entry, as any other entry is replaced.
  ChunkPositions cut_at_start;
  cut_at_start.set(0, 1);
  EXPECT_TRUE(agrees(cut_at_start, {{0, 1}}, 3));
}

// Edits in source order, in reverse and at random, with lookups between the insertions that
// move from block to block: whatever block the last call used, every answer is the map's.
TEST(ChunkPositionsTest, AgreesWithAnOrderedMapWhateverTheOrderOfCalls) {
  for (const int order : {0, 1, 2}) {
    ChunkPositions positions;
    Expected expected;
    positions.set(0, 0);
    expected[0] = 0;
    std::mt19937 random(7);
    for (ChunkId id = 1; id < 6'000; ++id) {
      const std::uint32_t start = order == 0   ? id * 3
                                  : order == 1 ? 30'000 - id * 3
                                               : static_cast<std::uint32_t>(random() % 30'000);
      // Every tenth start is entered again.
      positions.set(start, id);
      expected[start] = id;
      if (id % 10 == 0) {
        positions.set(start, id + 100'000);
        expected[start] = id + 100'000;
      }
      for (const std::uint32_t offset : {start, start + 1, start == 0 ? 0 : start - 1,
                                         static_cast<std::uint32_t>(random() % 30'010)}) {
        ASSERT_TRUE(agrees(positions, expected, offset)) << "order " << order;
      }
    }
  }
}

// Entries in rising order (an edit walk in source order) leave every block but the last full, so
// the index holds about 8 bytes an entry; entries that come later between them still split the
// full blocks and are found.
TEST(ChunkPositionsTest, EntriesInRisingOrderFillTheirBlocks) {
  constexpr std::uint32_t kEntries = 20'000;
  ChunkPositions positions;
  Expected expected{{0, 0}};
  for (ChunkId id = 1; id <= kEntries; ++id) {
    positions.set(4 * id, id);
    expected[4 * id] = id;
  }
  const std::size_t entry_bytes = 2 * sizeof(std::uint32_t);
  EXPECT_GE(positions.held_bytes(), kEntries * entry_bytes);
  EXPECT_LE(positions.held_bytes(), kEntries * entry_bytes + 4096 + kEntries / 8);
  std::mt19937 random(5);
  for (ChunkId id = kEntries + 1; id <= kEntries + 2'000; ++id) {
    const std::uint32_t start = 4 * static_cast<std::uint32_t>(random() % kEntries) + 2;
    positions.set(start, id);
    expected[start] = id;
  }
  for (std::uint32_t offset = 0; offset < 4 * kEntries + 8; offset += 3) {
    ASSERT_TRUE(agrees(positions, expected, offset));
  }
}

}  // namespace
}  // namespace quillet
