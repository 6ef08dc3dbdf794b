#include "address_set.h"

namespace quillet {

namespace {

constexpr std::size_t kFirstSize = 16;

}  // namespace

AddressSet::AddressSet() : slots_(kFirstSize, nullptr) {}

void AddressSet::insert(const void* address) {
  if (2 * (size_ + 1) > slots_.size()) grow();
  const std::size_t slot = find(address);
  if (slots_[slot] == address) return;
  slots_[slot] = address;
  ++size_;
}

void AddressSet::erase(const void* address) {
  std::size_t hole = find(address);
  if (slots_[hole] == nullptr) return;
  const std::size_t mask = slots_.size() - 1;
  // An entry further along the run may fill the hole when the hole lies between its home and
  // its slot, that is, when it is at least as far from its home as from the hole.
  for (std::size_t slot = next(hole); slots_[slot] != nullptr; slot = next(slot)) {
    if (((slot - home(slots_[slot])) & mask) >= ((slot - hole) & mask)) {
      slots_[hole] = slots_[slot];
      hole = slot;
    }
  }
  slots_[hole] = nullptr;
  --size_;
}

void AddressSet::grow() {
  std::vector<const void*> old(2 * slots_.size(), nullptr);
  old.swap(slots_);
  for (const void* address : old) {
    if (address != nullptr) slots_[find(address)] = address;
  }
}

}  // namespace quillet
