#include "arguments.h"

#include <utility>

namespace quillet::binding {

namespace {

constexpr std::string_view kHandleExpected = "Failed to read the native object of `Quillet`";

}  // namespace

Binding<std::string> read_owned_text(napi_env env, napi_value value) {
  TextSpace space;
  Binding<std::string_view> text = read_text_to_keep(env, value, space);
  if (!text) return std::unexpected(std::move(text.error()));
  if (text->data() == space.stack.data()) return std::string(*text);
  space.heap.shrink_to_fit();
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

Binding<HeldQuillet*> read_handle(napi_env env, napi_value value) {
  void* held = nullptr;
  const napi_status status = napi_get_value_external(env, value, &held);
  if (status != napi_ok) return binding_failure(status, kHandleExpected);
  return static_cast<HeldQuillet*>(held);
}

}  // namespace quillet::binding
