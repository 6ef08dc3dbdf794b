// The C allocator's source of memory (it takes the place of the C library's sbrk, which the
// linker then leaves out). The library's own grows the WebAssembly memory by exactly what each
// request needs, 64 KiB at a time. Every growth makes the host give the memory a new buffer
// and account its whole size afresh, so a loop that made objects faster than the host ran their
// finalizers (which it does only between tasks) grew the memory thousands of times and kept the
// host's collector busy: 20,000 small objects took 4 s instead of 1. Here the memory grows by at
// least a quarter of its size, and the break moves within what was grown. The pages grown ahead
// cost address space only until the allocator writes to them.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::uint64_t kPageBytes = 65536;
constexpr std::uint64_t kMemoryLimit = std::uint64_t{1} << 32;
// Growth ahead of need, as a share of the memory's size.
constexpr std::uint64_t kGrowthDivisor = 4;

// Bytes. The allocator owns [start, heap_break); [heap_break, grown_end) is grown and not yet
// handed out. Both start at the memory's size on the first call.
std::uint64_t heap_break = 0;
std::uint64_t grown_end = 0;

std::uint64_t memory_bytes() { return __builtin_wasm_memory_size(0) * kPageBytes; }

bool grow_pages(std::uint64_t pages) {
  return __builtin_wasm_memory_grow(0, static_cast<std::size_t>(pages)) != SIZE_MAX;
}

}  // namespace

// Moves the break by `increment` bytes and returns where it was; (void*)-1 with ENOMEM when the
// memory cannot hold it. The allocator never shrinks the heap, and a negative increment fails.
extern "C" void* sbrk(std::intptr_t increment) {
  // Memory grown by someone else is not the allocator's to hand out: the heap continues past
  // it, as the allocator expects of a break it did not move itself.
  if (memory_bytes() != grown_end) heap_break = grown_end = memory_bytes();
  const std::uint64_t old_break = heap_break;
  if (increment < 0 || old_break + static_cast<std::uint64_t>(increment) > kMemoryLimit) {
    errno = ENOMEM;
    return reinterpret_cast<void*>(-1);
  }
  const std::uint64_t new_break = old_break + static_cast<std::uint64_t>(increment);
  if (new_break > grown_end) {
    const std::uint64_t needed = (new_break - grown_end + kPageBytes - 1) / kPageBytes;
    // Ahead of need by at most what is left below the limit, so that the last quarter grows in
    // one step too.
    const std::uint64_t ahead =
        std::min(grown_end / kPageBytes / kGrowthDivisor, (kMemoryLimit - grown_end) / kPageBytes);
    if (!(ahead > needed && grow_pages(ahead)) && !grow_pages(needed)) {
      errno = ENOMEM;
      return reinterpret_cast<void*>(-1);
    }
    grown_end = memory_bytes();
  }
  heap_break = new_break;
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(old_break));
}
