// The failures of the UTF-16 object (utf16_quillet.h), each with a reason that names the values
// it was given and the original's length: its positions are what a caller's parser reported,
// so the reason must let the caller find which one was wrong. Every reason the UTF-16 object
// gives is written here.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "error.h"

namespace quillet::utf16_failure {

// `what` names the position: "index", "start" or "end". `given` is the position as the caller
// gave it, `length` the original's length in UTF-16 code units.
std::unexpected<EngineError> past_end(std::string_view what, std::int64_t given,
                                      std::uint32_t length);
std::unexpected<EngineError> before_start(std::string_view what, std::int64_t given,
                                          std::uint32_t length);
std::unexpected<EngineError> inside_pair(std::string_view what, std::uint32_t index,
                                         std::uint32_t length);
// Start and end counted from the original's start.
std::unexpected<EngineError> start_after_end(std::uint32_t start, std::uint32_t end,
                                             std::uint32_t length);
std::unexpected<EngineError> empty_range(std::uint32_t at, std::uint32_t length);

// A failure of the byte-offset object that the UTF-16 object drove, at UTF-16 index `index` or
// over the range `start` to `end`, in the UTF-16 object's words: a split refused inside replaced
// text, or a trim pattern that failed.
EngineError at_index(EngineError failed, std::uint32_t index, std::uint32_t length);
EngineError over_range(EngineError failed, std::uint32_t start, std::uint32_t end,
                       std::uint32_t length);
EngineError of_pattern(EngineError failed);

}  // namespace quillet::utf16_failure
