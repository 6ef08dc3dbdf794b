// The names of a map walk: each distinct name once, in the order of its first segment, so that
// a map lists exactly the names its segments use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

class NameTable {
 public:
  // The index of `name` in the list, added at the end when it is new. `name` must stay valid
  // until finish(): the table keeps views of the names it was handed.
  std::int64_t index_of(std::string_view name);
  std::vector<std::string> finish() &&;

 private:
  std::unordered_map<std::string_view, std::int64_t> indices_;
  std::vector<std::string_view> names_;
};

}  // namespace quillet
