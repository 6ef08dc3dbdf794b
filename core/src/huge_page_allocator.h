// Allocator for large arrays read at random places, the chunk arena above all. An allocation of
// kHugePage bytes or more is aligned to kHugePage and, where the system has transparent huge
// pages (Linux), advised to be backed by them; a smaller one, and any one on other systems, is a
// plain allocation (in WebAssembly's linear memory an alignment of 2 MiB would hold real bytes).
//
// A chain edited out of source order is read at random places of its arena: by every split,
// which finds its chunk through the index, and by the lay-out in chain order, which gathers
// every chunk. With 4 KiB pages nearly each of those reads misses the TLB as well as the cache,
// and a fresh arena faults in 4 KiB at a time; with 2 MiB pages the whole arena of a million
// chunks takes a few dozen TLB entries and faults. Only the aligned 2 MiB ranges inside the
// allocation are eligible, so the rest of the last page stays small and nothing is rounded up:
// the memory held is what was asked for.
#pragma once

#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quillet {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

#if defined(MADV_HUGEPAGE)
inline constexpr bool kAdvisesHugePages = true;
#else
inline constexpr bool kAdvisesHugePages = false;
#endif

template <typename T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (!is_large(bytes)) return static_cast<T*>(::operator new(bytes));
    void* const at = ::operator new (bytes, std::align_val_t{kHugePage});
#if defined(MADV_HUGEPAGE)
    // Advice only: where it is refused (huge pages turned off) the memory works the same.
    static_cast<void>(madvise(at, bytes, MADV_HUGEPAGE));
#endif
    return static_cast<T*>(at);
  }

  void deallocate(T* at, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (!is_large(bytes)) {
      ::operator delete(at);
    } else {
      ::operator delete (at, std::align_val_t{kHugePage});
    }
  }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static bool is_large(std::size_t bytes) { return kAdvisesHugePages && bytes >= kHugePage; }
};

}  // namespace quillet
