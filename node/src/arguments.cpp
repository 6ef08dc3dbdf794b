#include "arguments.h"

#include <cassert>
#include <utility>

namespace quillet::binding {

void expect_converted([[maybe_unused]] napi_status status) { assert(status == napi_ok); }

// A buffer sized for the worst case (three bytes a UTF-16 code unit) is cut to the text; one
// sized from the text's measured length is kept as it is, since cutting its last byte would
// copy the whole text into memory the system must map afresh (above 32 MiB every allocation is
// such memory, and its first touch costs more than the copy).
std::string read_owned_text(napi_env env, napi_value value, Utf16Positions* positions) {
  TextSpace space;
  const std::string_view text = read_text_to_keep(env, value, space, positions);
  if (text.data() == space.stack.data()) return std::string(text);
  if (space.heap.capacity() - space.heap.size() > space.heap.size() / 8) space.heap.shrink_to_fit();
  return std::move(space.heap);
}

std::optional<std::string_view> read_optional_text(napi_env env, napi_value value,
                                                   TextSpace& space) {
  if (is_undefined(env, value)) return std::nullopt;
  return read_text(env, value, space);
}

std::optional<std::string> read_optional_owned_text(napi_env env, napi_value value) {
  if (is_undefined(env, value)) return std::nullopt;
  return read_owned_text(env, value);
}

}  // namespace quillet::binding
