// Texts whose characters all lie below U+0100: JavaScript engines hold them one byte a
// character, the Latin-1 form.
#pragma once

#include <string>
#include <string_view>

namespace quillet::latin1 {

// True when every character of valid UTF-8 `text` is below U+0100, that is when no byte is a
// lead byte above 0xC3.
bool fits(std::string_view text);

// Rewrites valid UTF-8 `text`, every character of which fits, in its Latin-1 form.
void narrow_in_place(std::string& text);

}  // namespace quillet::latin1
