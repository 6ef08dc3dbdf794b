// Small text helpers shared by the edit engine and the map walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

// Place of a byte offset in the original text: zero-based line, and the byte distance from the
// start of that line.
struct Location {
  std::uint32_t line;
  std::uint32_t column;
};

// Line feeds of `text`.
std::size_t count_line_feeds(std::string_view text);

// Byte offset at which each line begins: 0, then one past every line feed.
std::vector<std::uint32_t> compute_line_offsets(std::string_view text);

// The line holding `offset` is the last one starting at or before it, so a line feed belongs to
// the line it ends. `line_offsets` is non-empty, rising, and starts with 0.
Location locate(std::span<const std::uint32_t> line_offsets, std::uint32_t offset);

}  // namespace quillet
