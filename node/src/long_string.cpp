#include "long_string.h"

#include <cstddef>
#include <string>

#include "latin1.h"
#include "utf16.h"
#include "utf8.h"

namespace quillet::binding {

namespace {

// Below this the host's decoding costs about what a conversion and its allocation would.
constexpr std::size_t kShortestConverted = std::size_t{1} << 16;  // bytes

}  // namespace

std::optional<LongString> create_long_string(napi_env env, std::string& text) {
  if (text.size() < kShortestConverted || utf8::is_ascii(text)) return std::nullopt;
  napi_value result = nullptr;
  if (latin1::fits(text)) {
    latin1::narrow_in_place(text);
    const napi_status status = napi_create_string_latin1(env, text.data(), text.size(), &result);
    return LongString{status, result, text.size()};
  }
  std::u16string wide = utf16::from_utf8(text);
  std::string().swap(text);
  const napi_status status = napi_create_string_utf16(env, wide.data(), wide.size(), &result);
  return LongString{status, result, wide.size()};
}

}  // namespace quillet::binding
