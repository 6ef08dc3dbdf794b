#include "long_string.h"

#include <cstddef>
#include <string>

#include "latin1.h"
#include "results.h"
#include "utf16.h"
#include "utf8.h"

namespace quillet::binding {

namespace {

// Below this the host's decoding costs about what a conversion and its allocation would.
constexpr std::size_t kShortestConverted = std::size_t{1} << 16;  // bytes

}  // namespace

// Latin-1 and UTF-16 both hold a UTF-16 code unit a character.
std::optional<Binding<napi_value>> create_long_string(napi_env env, std::string& text) {
  if (text.size() < kShortestConverted || utf8::is_ascii(text)) return std::nullopt;
  const std::size_t bytes = text.size();
  if (latin1::fits(text)) {
    latin1::narrow_in_place(text);
    return napi_result([&](napi_status status) { return too_long(status, bytes, text.size()); },
                       napi_create_string_latin1, env, text.data(), text.size());
  }
  std::u16string wide = utf16::from_utf8(text);
  std::string().swap(text);
  return napi_result([&](napi_status status) { return too_long(status, bytes, wide.size()); },
                     napi_create_string_utf16, env, wide.data(), wide.size());
}

}  // namespace quillet::binding
