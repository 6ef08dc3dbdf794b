// Allocation for the WebAssembly build. Built without exceptions, libc++'s operator new returns
// null when memory cannot grow, and address 0 is ordinary writable memory there: the caller
// would write through the null pointer and silently corrupt the module. These replacements
// instead mark the object of the call and leave through the host, which throws a coded Error;
// the binding refuses every later call on that object, since the frames left behind may have
// been mid-edit.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "host.h"

namespace {

[[noreturn]] void fail(std::size_t size) {
  const bool instance_lost = quillet::binding::record_allocation_failure(size);
  quillet_host_out_of_memory(static_cast<double>(size), instance_lost);
  // The host throws; a host that returns instead must still not hand out a null pointer.
  __builtin_trap();
}

void* allocate(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) fail(size);
  return memory;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
  if (rounded < size) fail(size);
  void* memory = std::aligned_alloc(align, rounded);
  if (memory == nullptr) fail(size);
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate_aligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
