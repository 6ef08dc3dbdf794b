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

}  // namespace
}  // namespace quillet
