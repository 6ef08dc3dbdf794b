/*
 * Turns UTF-16 positions into byte offsets and runs the edits on the byte-offset object. Inserts
 * go through insert_offset; overwrite and remove go through range, which calls resolve for each
 * end and asks refusal for the reason when that fails. An error the edit itself returns is
 * reworded with the UTF-16 positions. Positions always refer to the original, so the table holds
 * good however many edits have been made.
 */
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

// The unit count starts the length counting in bytes_, which length() reads. bytes_ is declared
// first, so units() is read before the table is moved into positions_.
Utf16Quillet::Utf16Quillet(std::string original, Utf16Positions positions)
    : bytes_(std::move(original), Utf16Length(positions.units())),
      positions_(std::move(positions)) {}

std::size_t Utf16Quillet::held_bytes() const {
  return bytes_.held_bytes() + sizeof(Utf16Positions) + positions_.held_bytes();
}

Result<std::uint32_t> Utf16Quillet::insert_offset(std::uint32_t index) const {
  // This test must come before offset_of, which takes an index of at most units(). An index equal
  // to the length is converted like the others.
  if (index > original_units()) return kPastEveryOriginal;
  const std::optional<std::uint32_t> offset = positions_.offset_of(index);
  if (!offset) return utf16_failure::inside_pair("index", index, original_units());
  return *offset;
}

std::int64_t Utf16Quillet::from_start(std::int64_t given) const {
  // With a length of 10, -3 becomes 7, while -12 becomes -2 and stays negative for the callers to
  // refuse.
  return given < 0 ? given + original_units() : given;
}

bool Utf16Quillet::resolve(std::int64_t given, std::uint32_t& index, std::uint32_t& offset) const {
  const std::int64_t length = original_units();
  const std::int64_t at = from_start(given);
  // The bounds are tested in 64 bits before the cast; otherwise 2^32 + 1 would wrap to index 1 and
  // be accepted. The two outputs are written only on success.
  if (at < 0 || at > length) return false;
  const std::optional<std::uint32_t> found = positions_.offset_of(static_cast<std::uint32_t>(at));
  if (!found) return false;
  index = static_cast<std::uint32_t>(at);
  offset = *found;
  return true;
}

// Repeats resolve's tests to find which one failed, so the two must change together: the last
// return is right only because resolve has no other reason to fail. A position out of range is
// told as given, a split pair as counted from the start: where the original is a single pair, -1
// is reported as 1.
std::unexpected<EngineError> Utf16Quillet::refusal(std::string_view what,
                                                   std::int64_t given) const {
  const std::int64_t length = original_units();
  const std::int64_t at = from_start(given);
  if (at < 0) return utf16_failure::before_start(what, given, original_units());
  if (at > length) return utf16_failure::past_end(what, given, original_units());
  return utf16_failure::inside_pair(what, static_cast<std::uint32_t>(at), original_units());
}

// Each position is resolved and checked, then converted, before the next is read, as the
// byte-offset object checks its offsets: the first bad position is the one reported.
Result<Utf16Quillet::Range> Utf16Quillet::range(std::int64_t start, std::int64_t end) const {
  Range r;
  if (!resolve(start, r.start, r.start_offset)) return refusal("start", start);
  if (!resolve(end, r.end, r.end_offset)) return refusal("end", end);
  return r;
}

// The member to call is a template argument, so the four inserts share one conversion and one
// rewording. An index past the end reaches bytes_ as kPastEveryOriginal, but a failure names the
// index the caller gave.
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
  // The ends are compared after negative ones are counted from the start, so with a length of 10
  // the range -3 to 7 is empty.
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
  // An empty range succeeds here without reaching bytes_, whereas overwrite refuses it. Both ends
  // have been checked by now, so a bad position fails even when the two are equal.
  if (r.start == r.end) return {};
  if (r.start > r.end) return utf16_failure::start_after_end(r.start, r.end, original_units());
  Result<> done = bytes_.remove(r.start_offset, r.end_offset);
  if (!done) {
    return std::unexpected(
        utf16_failure::over_range(done.error(), r.start, r.end, original_units()));
  }
  return done;
}

// A trim takes no position, so there is nothing to convert beforehand, and of_pattern rewords
// whatever error comes back.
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
