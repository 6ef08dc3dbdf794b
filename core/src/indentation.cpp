/*
 * Finds the indentation a text uses, puts a prefix at its line starts, and tells whether an offset
 * lies in an excluded range. The text functions walk line by line, and prefix_lines passes
 * at_line_start through, so a text can come in consecutive pieces. Exclusions sorts and merges
 * once, at construction, which makes a lookup a binary search.
 */
#include "indentation.h"

#include <algorithm>
#include <limits>

namespace quillet {

std::optional<std::string> used_indentation(std::string_view text) {
  std::size_t tabbed = 0;
  std::size_t spaced = 0;
  std::size_t fewest_spaces = std::numeric_limits<std::size_t>::max();
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t indented = line.find_first_not_of(" \t");
    const bool blank = indented == std::string_view::npos || line[indented] == '\r';
    if (!blank && line[0] == '\t') ++tabbed;
    if (!blank && line[0] == ' ') {
      ++spaced;
      fewest_spaces = std::min(fewest_spaces, line.find_first_not_of(' '));
    }
    start = end + 1;
  }
  if (tabbed == 0 && spaced == 0) return std::nullopt;
  if (tabbed >= spaced) return "\t";
  // Here spaced is above zero, so fewest_spaces holds a real length and not its starting maximum.
  return std::string(fewest_spaces, ' ');
}

std::optional<std::string> prefix_lines(std::string_view text, std::string_view prefix,
                                        bool& at_line_start) {
  std::optional<std::string> prefixed;
  std::size_t copied = 0;
  for_each_line_start(text, at_line_start, [&](std::size_t at) {
    // The walk goes on with an empty prefix because at_line_start still has to be brought up to
    // date.
    if (prefix.empty()) return;
    if (!prefixed) prefixed.emplace().reserve(text.size() + prefix.size());
    prefixed->append(text.substr(copied, at - copied)).append(prefix);
    copied = at;
  });
  if (prefixed) prefixed->append(text.substr(copied));
  return prefixed;
}

Exclusions::Exclusions(std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges) {
  std::sort(ranges.begin(), ranges.end());
  for (const auto& range : ranges) {
    if (range.first == range.second) continue;
    // Ranges that touch merge as well: [2, 5) and [5, 8) become [2, 8). Starts and ends then both
    // rise, which the search by end in holds() needs.
    if (!ranges_.empty() && range.first <= ranges_.back().second) {
      ranges_.back().second = std::max(ranges_.back().second, range.second);
    } else {
      ranges_.push_back(range);
    }
  }
}

bool Exclusions::holds(std::uint32_t offset) const {
  // The first range ending after `offset` holds it if it starts at or before it.
  const auto after =
      std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                       [](std::uint32_t at, const std::pair<std::uint32_t, std::uint32_t>& r) {
                         return at < r.second;
                       });
  return after != ranges_.end() && after->first <= offset;
}

}  // namespace quillet
