// A set of object addresses, made for one question asked on every call: is this address one of
// the live objects we made? Open addressing with linear probing in a table whose size is a power
// of two and which is at most half full, so a lookup mostly reads one slot and never follows a
// pointer; erasing moves the later entries of a run back, so no slot is ever marked deleted.
//
// Invariants: the null address is never an element (a free slot holds it); every element lies
// in the run of occupied slots that starts at its home slot; the table only grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {

class AddressSet {
 public:
  AddressSet();

  // `address` must not be null.
  void insert(const void* address);
  void erase(const void* address);
  bool contains(const void* address) const {
    return address != nullptr && slots_[find(address)] == address;
  }

  std::size_t size() const { return size_; }

 private:
  // Addresses of objects allocated one after the other lie close together; taken as they are
  // (less the four bits that alignment leaves zero), they land in neighbouring slots, so the
  // lookups of a burst of allocations share cache lines instead of missing at random. Objects of
  // one size lie a fixed stride apart: an odd number of slots (a Quillet takes 15) reaches every
  // slot, a stride of 2^k slots shares each home among 2^k of them, slower but still right.
  std::size_t home(const void* address) const {
    return (reinterpret_cast<std::uintptr_t>(address) >> 4) & (slots_.size() - 1);
  }
  std::size_t next(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }
  // The slot holding `address`, or the free slot that ends its run.
  std::size_t find(const void* address) const {
    std::size_t slot = home(address);
    while (slots_[slot] != nullptr && slots_[slot] != address) slot = next(slot);
    return slot;
  }
  void grow();

  std::vector<const void*> slots_;
  std::size_t size_ = 0;
};

}  // namespace quillet
