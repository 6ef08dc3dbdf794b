/*
 * Builds the EngineError values that carry a refused UTF-16 position or pattern back to the
 * caller. The functions for a position found wrong beforehand return std::unexpected, which a
 * caller can return straight from any function with a Result type. The three that reword an error
 * from the byte-offset object take it by value and give back a plain EngineError. All but the
 * pattern's go through failure(), which appends the original's length.
 */
#include "utf16_failure.h"

#include <string>

namespace quillet::utf16_failure {

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

// Every position's failure ends by naming the original's length and its unit.
std::unexpected<EngineError> failure(ErrorKind kind, std::string reason, std::uint32_t length) {
  reason += " (the original's length is " + number(length) + " UTF-16 code units)";
  return std::unexpected(EngineError{kind, std::move(reason)});
}

// A split the byte-offset object refused at positions the UTF-16 object converted: these fall on
// character boundaries inside the original, so the only split it can refuse is a DoubleSplit.
std::string refused_cut(const std::string& where) {
  return where + " cuts text that an earlier overwrite replaced, which cannot be split";
}

// The failure of one position: `what` and `value`, then what is wrong with it.
std::unexpected<EngineError> position_failure(ErrorKind kind, std::string_view what,
                                              std::int64_t value, std::string_view wrong,
                                              std::uint32_t length) {
  return failure(kind, std::string(what) + " " + number(value) + " " + std::string(wrong), length);
}

}  // namespace

std::unexpected<EngineError> past_end(std::string_view what, std::int64_t given,
                                      std::uint32_t length) {
  return position_failure(ErrorKind::OutOfRange, what, given, "is past the original's end", length);
}

std::unexpected<EngineError> before_start(std::string_view what, std::int64_t given,
                                          std::uint32_t length) {
  // The value is printed as given, still negative: with a length of 10, a start of -12 reads
  // "start -12 counts back past the original's start".
  return position_failure(ErrorKind::OutOfRange, what, given,
                          "counts back past the original's start", length);
}

std::unexpected<EngineError> inside_pair(std::string_view what, std::uint32_t index,
                                         std::uint32_t length) {
  return position_failure(ErrorKind::SurrogateSplit, what, index,
                          "falls between the two halves of a surrogate pair", length);
}

std::unexpected<EngineError> start_after_end(std::uint32_t start, std::uint32_t end,
                                             std::uint32_t length) {
  return failure(ErrorKind::OutOfRange, "start " + number(start) + " is after end " + number(end),
                 length);
}

std::unexpected<EngineError> empty_range(std::uint32_t at, std::uint32_t length) {
  // Both ends are the same index here, so `at` is printed twice. The reason names the inserts
  // because an empty range has no text to replace.
  return failure(ErrorKind::OutOfRange,
                 "the range " + number(at) + " to " + number(at) +
                     " is empty: insert with appendLeft, appendRight, prependLeft or "
                     "prependRight instead",
                 length);
}

EngineError at_index(EngineError failed, std::uint32_t index, std::uint32_t length) {
  // Only the kind survives from the failed edit; its reason is dropped and written anew around the
  // UTF-16 index. The final error() unwraps what failure() returns, since the callers wrap the
  // result again themselves.
  const ErrorKind kind = failed.kind;
  return failure(kind, refused_cut("index " + number(index)), length).error();
}

EngineError over_range(EngineError failed, std::uint32_t start, std::uint32_t end,
                       std::uint32_t length) {
  const ErrorKind kind = failed.kind;
  return failure(kind, refused_cut("the range " + number(start) + " to " + number(end)), length)
      .error();
}

EngineError of_pattern(EngineError failed) {
  // The kind is left as it came, so callers can still branch on it; only the reason is replaced.
  switch (failed.kind) {
    case ErrorKind::RegexSyntax:
      failed.reason = "the pattern does not parse as a regular expression";
      break;
    case ErrorKind::RegexCompiledTooBig:
      failed.reason = "the pattern needs more than the pattern engine's memory limit";
      break;
    // Takes in every other kind, including one added to ErrorKind later, so the engine's own
    // wording does not come through.
    default:
      failed.reason = "the pattern engine failed on the pattern";
      break;
  }
  return failed;
}

}  // namespace quillet::utf16_failure
