/*
 * Numbers names with one hash lookup each, copying their text only at the end.
 */
#include "name_table.h"

namespace quillet {

std::int64_t NameTable::index_of(std::string_view name) {
  const auto [entry, added] = indices_.try_emplace(name, static_cast<std::int64_t>(names_.size()));
  // Keeps both in step: names_[i] is the name with index i.
  if (added) names_.push_back(name);
  return entry->second;
}

std::vector<std::string> NameTable::finish() && { return {names_.begin(), names_.end()}; }

}  // namespace quillet
