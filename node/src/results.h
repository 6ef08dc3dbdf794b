// The results of the native functions made into JavaScript values. Making a string fails only
// on its size, which the host tells with a status; the failure then names the sizes.
//
// How a text becomes a string is the host's (results_native.cpp, the WebAssembly build's
// results_wasm.cpp); the rest is shared (results.cpp).
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "napi_support.h"

namespace quillet::binding {

// A text the host copies into a string of its own; `text` is valid UTF-8.
Binding<napi_value> copy_into_string(napi_env env, std::string_view text);

// A text consumed into a string, a long one in the host's own form where it has one.
Binding<napi_value> create_string(napi_env env, std::string text);

Binding<napi_value> create_boolean(napi_env env, bool value);

// An Int32Array of the host's own holding a copy of `numbers`.
Binding<napi_value> create_int32_array(napi_env env, std::span<const std::int32_t> numbers);

// The rendered length in bytes, refused past 2^32 - 1.
Binding<napi_value> create_length(napi_env env, std::uint64_t length);

// The refusal of a text of `bytes` bytes and `units` UTF-16 code units the host cannot hold.
std::unexpected<BindingError> too_long(napi_status status, std::size_t bytes, std::uint64_t units);

// The refusal of numbers the host could not make into an array.
std::unexpected<BindingError> numbers_failure(napi_status status);

}  // namespace quillet::binding
