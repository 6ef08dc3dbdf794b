// The edited-string object addressed by UTF-16 index, as JavaScript strings and the parsers that
// report positions in them count: a byte-offset object (quillet.h) over the same original, every
// position converted by the original's table (utf16_positions.h) before it is handed over, and
// the edited text's UTF-16 length counted by that object. Texts and maps are the byte-offset
// object's; failures are refused here in UTF-16 terms (utf16_failure.h) before the byte-offset
// object sees the positions, so that none of its messages, which speak of bytes, comes through.
//
// Positions are read as the byte-offset object reads them, in code units: an insert's index is
// unsigned and past the original's end leads to the output's edge; overwrite's and remove's are
// signed, and a negative one counts back once from the original's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "error.h"
#include "quillet.h"
#include "utf16_positions.h"

namespace quillet {

class Utf16Quillet {
 public:
  // `positions` is the table of `original`.
  Utf16Quillet(std::string original, Utf16Positions positions);

  Result<> append_left(std::uint32_t index, std::string_view content);
  Result<> append_right(std::uint32_t index, std::string_view content);
  Result<> prepend_left(std::uint32_t index, std::string_view content);
  Result<> prepend_right(std::uint32_t index, std::string_view content);
  Result<> overwrite(std::int64_t start, std::int64_t end, std::string_view content,
                     OverwriteOptions options);
  Result<> remove(std::int64_t start, std::int64_t end);

  Result<> trim(std::optional<std::string_view> pattern);
  Result<> trim_start(std::optional<std::string_view> pattern);
  Result<> trim_end(std::optional<std::string_view> pattern);

  // The members of the byte-offset object's with UTF-16 positions (utf16_quillet_chain.cpp):
  // each position is checked and converted, and what the byte-offset object would refuse is
  // found first, so that every failure is told in UTF-16 terms.
  Utf16Quillet clone() const;
  Result<std::string> slice(std::int64_t start, std::int64_t end) const;
  Result<> move(std::int64_t start, std::int64_t end, std::int64_t index);
  Result<> indent(std::optional<std::string_view> prefix, std::span<const OriginalRange> excluded,
                  bool at_line_start = true);
  // The batch's ranges in UTF-16 indices; the contents are handed over as they are.
  Result<> overwrite_all(std::span<const Replacement> batch);

  // The edited text's length in UTF-16 code units, in constant time.
  std::uint64_t length() const { return bytes_.utf16_length(); }
  // The original's length in UTF-16 code units.
  std::uint32_t original_units() const { return positions_.units(); }
  std::size_t held_bytes() const;

  // The byte-offset object, for the members that take no position and cannot fail.
  Quillet& bytes() { return bytes_; }
  const Quillet& bytes() const { return bytes_; }

 private:
  // The byte offset of an insert's index; past the end of any original for one past its end.
  Result<std::uint32_t> insert_offset(std::uint32_t index) const;
  // A range's ends, as UTF-16 indices counted from the start and as byte offsets.
  struct Range {
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t start_offset;
    std::uint32_t end_offset;
  };
  Result<Range> range(std::int64_t start, std::int64_t end) const;
  // A range end counted from the original's start: a negative one counts back once.
  std::int64_t from_start(std::int64_t given) const;
  // The index counted from the start and the byte offset of the range end `given`, when it is
  // one: inside the original and not inside a surrogate pair.
  bool resolve(std::int64_t given, std::uint32_t& index, std::uint32_t& offset) const;
  // Why resolve refused `given`, the position named `what`.
  std::unexpected<EngineError> refusal(std::string_view what, std::int64_t given) const;

  Utf16Quillet(Quillet bytes, Utf16Positions positions)
      : bytes_(std::move(bytes)), positions_(std::move(positions)) {}
  // A range's ends with start not after end.
  Result<Range> ordered_range(std::int64_t start, std::int64_t end) const;
  // What the byte-offset object would refuse of cuts at the range's ends.
  Result<> check_cuts(const Range& range) const;

  template <Result<> (Quillet::*insert)(std::uint32_t, std::string_view)>
  Result<> insert_at(std::uint32_t index, std::string_view content);
  template <Result<> (Quillet::*trim)(std::optional<std::string_view>)>
  Result<> trim_with(std::optional<std::string_view> pattern);

  Quillet bytes_;
  Utf16Positions positions_;
};

}  // namespace quillet
