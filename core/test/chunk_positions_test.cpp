#include "chunk_positions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace quillet {
namespace {

// Checked against a plain ordered map over enough entries to split many blocks, inserted in
// random order, with some starts entered twice.
TEST(ChunkPositionsTest, AgreesWithAnOrderedMapAcrossBlockSplits) {
  ChunkPositions positions;
  std::map<std::uint32_t, ChunkId> expected;
  positions.set(0, 0);
  expected[0] = 0;
  std::mt19937 random(11);
  for (ChunkId id = 1; id < 20'000; ++id) {
    const std::uint32_t start = random() % 100'000;
    positions.set(start, id);
    expected[start] = id;
  }
  for (std::uint32_t offset = 0; offset < 100'010; offset += 7) {
    const auto holder = std::prev(expected.upper_bound(offset));
    EXPECT_EQ(positions.holding(offset), holder->second) << offset;
    const std::optional<ChunkId> starting = positions.starting_at(offset);
    if (holder->first == offset) {
      EXPECT_EQ(starting, holder->second) << offset;
    } else {
      EXPECT_FALSE(starting.has_value()) << offset;
    }
  }
  EXPECT_FALSE(ChunkPositions().starting_at(0).has_value());
}

// Edits in source order, in reverse and at random, with lookups between the insertions that
// move from block to block: whatever block the last call used, every answer is the map's.
TEST(ChunkPositionsTest, AgreesWithAnOrderedMapWhateverTheOrderOfCalls) {
  for (const int order : {0, 1, 2}) {
    ChunkPositions positions;
    std::map<std::uint32_t, ChunkId> expected;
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
        ASSERT_EQ(positions.holding(offset), std::prev(expected.upper_bound(offset))->second)
            << "order " << order << ", offset " << offset;
        const auto exact = expected.find(offset);
        ASSERT_EQ(positions.starting_at(offset),
                  exact == expected.end() ? std::nullopt : std::optional<ChunkId>(exact->second))
            << "order " << order << ", offset " << offset;
      }
    }
  }
}

}  // namespace
}  // namespace quillet
