// The line starts that indent() puts its prefix at, the prefix it takes by default, and the
// ranges of the original it leaves alone. Lines end at "\n"; a line is empty when its first
// character is "\n" or "\r" (so the empty lines of "\r\n" text stay empty).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

// The indentation `text` uses: a tab when at least as many non-blank lines start with a tab as
// with a space, else the shortest run of spaces that starts one; nothing when no line is indented.
std::optional<std::string> used_indentation(std::string_view text);

// The indentation `text` uses, a tab when no line is indented.
inline std::string guess_indentation(std::string_view text) {
  return used_indentation(text).value_or("\t");
}

// Calls at_start(offset) with the byte offset of every non-empty line's start in `text`, which
// begins at a line start when `at_line_start` is; leaves at_line_start as the end of `text` does.
template <typename AtStart>
void for_each_line_start(std::string_view text, bool& at_line_start, AtStart&& at_start) {
  for (std::size_t at = 0; at < text.size();) {
    if (at_line_start && text[at] != '\n' && text[at] != '\r') at_start(at);
    const std::size_t feed = text.find('\n', at);
    if (feed == std::string_view::npos) {
      at_line_start = false;
      return;
    }
    at = feed + 1;
    at_line_start = true;
  }
}

// `text` with `prefix` at every non-empty line start (see for_each_line_start), or nothing when
// there is none or the prefix is empty.
std::optional<std::string> prefix_lines(std::string_view text, std::string_view prefix,
                                        bool& at_line_start);

// Ranges of original byte offsets, sorted and merged, that indent() leaves alone.
class Exclusions {
 public:
  explicit Exclusions(std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges);

  // Whether original text at `offset`, or text attached right of it, lies inside: start <=
  // offset < end.
  bool holds(std::uint32_t offset) const;
  // Whether text attached left of `offset` lies inside: start < offset <= end.
  bool holds_left_of(std::uint32_t offset) const { return offset != 0 && holds(offset - 1); }

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges_;
};

}  // namespace quillet
