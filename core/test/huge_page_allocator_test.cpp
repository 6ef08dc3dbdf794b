#include "huge_page_allocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {
namespace {

using Arena = std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>>;

bool on_huge_page_boundary(const void* at) {
  return reinterpret_cast<std::uintptr_t>(at) % kHugePage == 0;
}

// Sizes on both sides of the threshold: each allocation must hold its whole size, and a large
// one starts on a huge-page boundary where the system advises huge pages.
TEST(HugePageAllocatorTest, HoldsEverySizeAndAlignsLargeOnes) {
  const std::size_t words = kHugePage / sizeof(std::uint64_t);
  for (const std::size_t count : {std::size_t{1}, words - 1, words, words + 1, 3 * words + 5}) {
    Arena arena(count);
    for (std::size_t i = 0; i < count; ++i) arena[i] = i;
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(arena[i], i) << count;
    if (kAdvisesHugePages && count >= words) {
      EXPECT_TRUE(on_huge_page_boundary(arena.data())) << count;
    }
  }
}

// Growing one element at a time moves the contents from small allocations into large ones,
// each freed by the same path that made it.
TEST(HugePageAllocatorTest, KeepsTheContentsWhenGrowingPastTheThreshold) {
  const std::size_t count = 3 * kHugePage / sizeof(std::uint64_t);
  Arena arena;
  for (std::size_t i = 0; i < count; ++i) arena.push_back(i);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(arena[i], i);
  arena.shrink_to_fit();
  arena.resize(10);
  arena.shrink_to_fit();
  EXPECT_EQ(arena.back(), 9u);
}

}  // namespace
}  // namespace quillet
