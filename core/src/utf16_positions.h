// Where each UTF-16 index of an original falls in its UTF-8 form. JavaScript strings, and the
// parsers that report positions in them, count UTF-16 code units; the engine counts bytes. The two
// agree on ASCII, so the table holds only the original's runs of non-ASCII characters of one
// width (a run of two-byte characters, of three-byte ones, of surrogate pairs): source code is
// mostly ASCII, and its other characters come in words and comments. An ASCII original has no
// runs at all, and its indices are its offsets.
//
// The table is built from the characters in order (Builder), during the pass that makes the
// UTF-8 form where there is one (the binding's conversion of a JavaScript string), else from the
// UTF-8 form itself (of_utf8). A lone surrogate is U+FFFD in the UTF-8 form: one code unit, three
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class Utf16Positions {
 public:
  // A run of `count` characters of `units` code units and `bytes` bytes each, from UTF-16 index
  // `index` and byte offset `offset`.
  struct Run {
    std::uint32_t index;
    std::uint32_t offset;
    std::uint32_t count;
    std::uint16_t units;
    std::uint16_t bytes;

    std::uint32_t end_index() const { return index + count * units; }
    std::uint32_t end_offset() const { return offset + count * bytes; }
  };

  class Builder {
   public:
    // A non-ASCII character at UTF-16 index `index` and byte offset `offset`, of `units` code
    // units (1, or 2 for a surrogate pair) and `bytes` bytes (2 to 4). Characters come in order.
    void add(std::uint32_t index, std::uint32_t offset, std::uint32_t units, std::uint32_t bytes);
    // The table of an original of `units` code units, all of its characters added.
    Utf16Positions finish(std::uint32_t units) &&;

   private:
    std::vector<Run> runs_;
  };

  // The table of the empty original.
  Utf16Positions() = default;

  // The table of valid UTF-8 `text`, found by a pass over it.
  static Utf16Positions of_utf8(std::string_view text);

  // The original's length in UTF-16 code units.
  std::uint32_t units() const { return units_; }
  // The byte offset of UTF-16 index `index`, at most units(); none where the index falls
  // between the two halves of a surrogate pair. Indices asked for in rising order, as edits in
  // source order ask for them, are found in constant time; others by a binary search. Inline for
  // the ASCII original, whose indices are its offsets.
  std::optional<std::uint32_t> offset_of(std::uint32_t index) const {
    if (runs_.empty()) return index;
    return offset_in_runs(index);
  }
  // Heap bytes the table holds.
  std::size_t held_bytes() const { return runs_.capacity() * sizeof(Run); }

 private:
  Utf16Positions(std::vector<Run> runs, std::uint32_t units)
      : runs_(std::move(runs)), units_(units) {}

  std::optional<std::uint32_t> offset_in_runs(std::uint32_t index) const;
  // The last run that starts at or before `index`, or runs_.size() when none does.
  std::size_t run_before(std::uint32_t index) const;

  std::vector<Run> runs_;  // in rising order of index, none empty, none overlapping
  std::uint32_t units_ = 0;
  mutable std::size_t last_ = 0;  // the run the last lookup found
};

}  // namespace quillet
