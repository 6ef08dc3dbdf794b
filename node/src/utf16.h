// UTF-16 texts as JavaScript holds them, turned into the UTF-8 the engine keeps, and back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "utf16_positions.h"

namespace quillet::utf16 {

// Bytes of the UTF-8 form of `text`.
std::size_t utf8_length(std::u16string_view text);

// The UTF-8 form of `text`, at its exact size. A surrogate that is not half of a pair becomes
// U+FFFD, as the JavaScript host's own conversion writes it, so the result is always valid UTF-8.
// Given `positions`, hands it every non-ASCII character on the way, for the table of where the
// text's UTF-16 indices fall in the result (utf16_positions.h), which then costs no pass of its
// own.
std::string to_utf8(std::u16string_view text, Utf16Positions::Builder* positions = nullptr);

// The UTF-16 form of valid UTF-8 `text`, at its exact size.
std::u16string from_utf8(std::string_view text);

}  // namespace quillet::utf16
