#include "utils.h"

#include <algorithm>
#include <cstring>

namespace quillet {

std::vector<std::uint32_t> compute_line_offsets(std::string_view text) {
  std::vector<std::uint32_t> offsets;
  offsets.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  offsets.push_back(0);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p != end;) {
    const auto* feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (feed == nullptr) break;
    offsets.push_back(static_cast<std::uint32_t>(feed - begin + 1));
    p = feed + 1;
  }
  return offsets;
}

Location locate(std::span<const std::uint32_t> line_offsets, std::uint32_t offset) {
  const auto after = std::upper_bound(line_offsets.begin(), line_offsets.end(), offset);
  const auto line = static_cast<std::uint32_t>(after - line_offsets.begin() - 1);
  return {line, offset - line_offsets[line]};
}

}  // namespace quillet
