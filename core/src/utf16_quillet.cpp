#include "utf16_quillet.h"

#include <limits>
#include <utility>

#include "utf16_failure.h"

namespace quillet {

namespace {

// A byte offset past the end of every original (they are shorter than 2^32 bytes), where the
// byte-offset object puts an insert at the output's edge.
constexpr std::uint32_t kPastEveryOriginal = std::numeric_limits<std::uint32_t>::max();

}  // namespace

Utf16Quillet::Utf16Quillet(std::string original, Utf16Positions positions)
    : bytes_(std::move(original), Utf16Length(positions.units())),
      positions_(std::move(positions)) {}

std::size_t Utf16Quillet::held_bytes() const {
  return bytes_.held_bytes() + sizeof(Utf16Positions) + positions_.held_bytes();
}

Result<std::uint32_t> Utf16Quillet::offset(std::string_view what, std::uint32_t index) const {
  const std::optional<std::uint32_t> found = positions_.offset_of(index);
  if (!found) return utf16_failure::inside_pair(what, index, original_units());
  return *found;
}

Result<std::uint32_t> Utf16Quillet::insert_offset(std::uint32_t index) const {
  if (index > original_units()) return kPastEveryOriginal;
  return offset("index", index);
}

Result<std::uint32_t> Utf16Quillet::position(std::string_view what, std::int64_t given) const {
  const std::int64_t length = original_units();
  const std::int64_t at = given < 0 ? given + length : given;
  if (at < 0) return utf16_failure::before_start(what, given, original_units());
  if (at > length) return utf16_failure::past_end(what, given, original_units());
  return static_cast<std::uint32_t>(at);
}

// Each position is resolved and checked, then converted, before the next is read, as the
// byte-offset object checks its offsets: the first bad position is the one reported.
Result<Utf16Quillet::Range> Utf16Quillet::range(std::int64_t start, std::int64_t end) const {
  const Result<std::uint32_t> from = position("start", start);
  if (!from) return std::unexpected(from.error());
  const Result<std::uint32_t> from_offset = offset("start", *from);
  if (!from_offset) return std::unexpected(from_offset.error());
  const Result<std::uint32_t> to = position("end", end);
  if (!to) return std::unexpected(to.error());
  const Result<std::uint32_t> to_offset = offset("end", *to);
  if (!to_offset) return std::unexpected(to_offset.error());
  return Range{*from, *to, *from_offset, *to_offset};
}

template <Result<> (Quillet::*insert)(std::uint32_t, std::string_view)>
Result<> Utf16Quillet::insert_at(std::uint32_t index, std::string_view content) {
  const Result<std::uint32_t> at = insert_offset(index);
  if (!at) return std::unexpected(at.error());
  Result<> done = (bytes_.*insert)(*at, content);
  if (!done) return std::unexpected(utf16_failure::at_index(done.error(), index, original_units()));
  return done;
}

Result<> Utf16Quillet::append_left(std::uint32_t index, std::string_view content) {
  return insert_at<&Quillet::append_left>(index, content);
}

Result<> Utf16Quillet::append_right(std::uint32_t index, std::string_view content) {
  return insert_at<&Quillet::append_right>(index, content);
}

Result<> Utf16Quillet::prepend_left(std::uint32_t index, std::string_view content) {
  return insert_at<&Quillet::prepend_left>(index, content);
}

Result<> Utf16Quillet::prepend_right(std::uint32_t index, std::string_view content) {
  return insert_at<&Quillet::prepend_right>(index, content);
}

Result<> Utf16Quillet::overwrite(std::int64_t start, std::int64_t end, std::string_view content,
                                 OverwriteOptions options) {
  const Result<Range> checked = range(start, end);
  if (!checked) return std::unexpected(checked.error());
  const Range& r = *checked;
  if (r.start == r.end) return utf16_failure::empty_range(r.start, original_units());
  if (r.start > r.end) return utf16_failure::start_after_end(r.start, r.end, original_units());
  Result<> done = bytes_.overwrite(r.start_offset, r.end_offset, content, options);
  if (!done) {
    return std::unexpected(
        utf16_failure::over_range(done.error(), r.start, r.end, original_units()));
  }
  return done;
}

Result<> Utf16Quillet::remove(std::int64_t start, std::int64_t end) {
  const Result<Range> checked = range(start, end);
  if (!checked) return std::unexpected(checked.error());
  const Range& r = *checked;
  if (r.start == r.end) return {};
  if (r.start > r.end) return utf16_failure::start_after_end(r.start, r.end, original_units());
  Result<> done = bytes_.remove(r.start_offset, r.end_offset);
  if (!done) {
    return std::unexpected(
        utf16_failure::over_range(done.error(), r.start, r.end, original_units()));
  }
  return done;
}

template <Result<> (Quillet::*trim)(std::optional<std::string_view>)>
Result<> Utf16Quillet::trim_with(std::optional<std::string_view> pattern) {
  Result<> done = (bytes_.*trim)(pattern);
  if (!done) return std::unexpected(utf16_failure::of_pattern(std::move(done.error())));
  return done;
}

Result<> Utf16Quillet::trim(std::optional<std::string_view> pattern) {
  return trim_with<&Quillet::trim>(pattern);
}

Result<> Utf16Quillet::trim_start(std::optional<std::string_view> pattern) {
  return trim_with<&Quillet::trim_start>(pattern);
}

Result<> Utf16Quillet::trim_end(std::optional<std::string_view> pattern) {
  return trim_with<&Quillet::trim_end>(pattern);
}

}  // namespace quillet
