#include "arguments.h"

#include <utility>

namespace quillet::binding {

// A buffer sized for the worst case (three bytes a UTF-16 code unit) is cut to the text; one
// sized from the text's measured length is kept as it is, since cutting its last byte would
// copy the whole text into memory the system must map afresh (above 32 MiB every allocation is
// such memory, and its first touch costs more than the copy).
Binding<std::string> read_owned_text(napi_env env, napi_value value, Utf16Positions* positions) {
  TextSpace space;
  Binding<std::string_view> text = read_text_to_keep(env, value, space, positions);
  if (!text) return std::unexpected(std::move(text.error()));
  if (text->data() == space.stack.data()) return std::string(*text);
  if (space.heap.capacity() - space.heap.size() > space.heap.size() / 8) space.heap.shrink_to_fit();
  return std::move(space.heap);
}

Binding<std::optional<std::string_view>> read_optional_text(napi_env env, napi_value value,
                                                            TextSpace& space) {
  Binding<bool> absent = is_undefined(env, value);
  if (!absent) return std::unexpected(std::move(absent.error()));
  if (*absent) return std::nullopt;
  Binding<std::string_view> text = read_text(env, value, space);
  if (!text) return std::unexpected(std::move(text.error()));
  return *text;
}

Binding<std::optional<std::string>> read_optional_owned_text(napi_env env, napi_value value) {
  Binding<bool> absent = is_undefined(env, value);
  if (!absent) return std::unexpected(std::move(absent.error()));
  if (*absent) return std::nullopt;
  Binding<std::string> text = read_owned_text(env, value);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::move(*text);
}

}  // namespace quillet::binding
