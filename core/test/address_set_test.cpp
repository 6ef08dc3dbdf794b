#include "address_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace quillet {
namespace {

const void* address(std::uintptr_t value) { return reinterpret_cast<const void*>(value); }

TEST(AddressSetTest, HoldsWhatWasInsertedAndNotErased) {
  AddressSet set;
  EXPECT_FALSE(set.contains(address(16)));
  EXPECT_FALSE(set.contains(nullptr));
  set.insert(address(16));
  set.insert(address(16));
  EXPECT_TRUE(set.contains(address(16)));
  EXPECT_EQ(set.size(), 1u);
  set.erase(address(32));
  EXPECT_EQ(set.size(), 1u);
  set.erase(address(16));
  EXPECT_FALSE(set.contains(address(16)));
  EXPECT_EQ(set.size(), 0u);
  // The null address stays out even when the table is full of free slots that hold it.
  EXPECT_FALSE(set.contains(nullptr));
}

// Allocations of one size, as the instances are, land a fixed stride apart; runs of colliding
// entries form, grow past the table's wrap-around and are cut by erasures in every position. A
// std::set does the same steps and must agree after each.
TEST(AddressSetTest, AgreesWithAnOrderedSetThroughGrowthAndErasures) {
  for (const std::uintptr_t stride : {16u, 48u, 4096u}) {
    AddressSet set;
    std::set<const void*> expected;
    std::mt19937 random(static_cast<unsigned>(stride));
    std::vector<const void*> pool;
    for (std::uintptr_t i = 1; i <= 3000; ++i) pool.push_back(address(0x7f0000000000 + i * stride));
    for (int step = 0; step < 40000; ++step) {
      const void* chosen = pool[random() % pool.size()];
      // Inserts outweigh erasures early on, so the table grows; later they balance.
      const bool add = step < 20000 ? random() % 3 != 0 : random() % 2 == 0;
      if (add) {
        set.insert(chosen);
        expected.insert(chosen);
      } else {
        set.erase(chosen);
        expected.erase(chosen);
      }
      ASSERT_EQ(set.size(), expected.size());
    }
    for (const void* candidate : pool) {
      ASSERT_EQ(set.contains(candidate), expected.contains(candidate)) << stride;
    }
    for (const void* member : expected) set.erase(member);
    EXPECT_EQ(set.size(), 0u);
    for (const void* candidate : pool) ASSERT_FALSE(set.contains(candidate));
  }
}

}  // namespace
}  // namespace quillet
