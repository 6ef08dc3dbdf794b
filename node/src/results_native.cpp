// Results as Node.js, Bun and Deno take them through Node-API.
#include <cstring>
#include <optional>
#include <utility>

#include "long_string.h"
#include "results.h"
#include "utf8.h"

namespace quillet::binding {

// ASCII is Latin-1 too, and the host copies Latin-1 bytes straight into a one-byte string where
// UTF-8 would be decoded character by character. Source code and map texts mostly are.
Binding<napi_value> copy_into_string(napi_env env, std::string_view text) {
  const auto refused = [&](napi_status status) {
    return too_long(status, text.size(), utf8::utf16_length(text));
  };
  if (utf8::is_ascii(text)) {
    return napi_result(refused, napi_create_string_latin1, env, text.data(), text.size());
  }
  return napi_result(refused, napi_create_string_utf8, env, text.data(), text.size());
}

// Written straight into the buffer the host allocates.
Binding<napi_value> create_int32_array(napi_env env, std::span<const std::int32_t> numbers) {
  void* data = nullptr;
  const Binding<napi_value> buffer =
      napi_result(numbers_failure, napi_create_arraybuffer, env, numbers.size_bytes(), &data);
  if (!buffer) return buffer;
  std::memcpy(data, numbers.data(), numbers.size_bytes());
  return napi_result(numbers_failure, napi_create_typedarray, env, napi_int32_array, numbers.size(),
                     *buffer, std::size_t{0});
}

// A long text goes over in the host's own form (see long_string.h).
Binding<napi_value> create_string(napi_env env, std::string text) {
  if (std::optional<Binding<napi_value>> made = create_long_string(env, text)) {
    return std::move(*made);
  }
  return copy_into_string(env, text);
}

}  // namespace quillet::binding
