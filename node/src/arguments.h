// The conversion of a native function's arguments. The class (lib/quillet.js) has checked every
// argument's type before the call, so each value here is of the kind read: a string, a number,
// a boolean, the instance's handle, or undefined where a value may be absent. A conversion
// still fails with a status where the host refuses (a text too long for its buffer), and never
// leaves an exception pending.
//
// How texts, numbers and flags are read is the host's (arguments_native.cpp, the WebAssembly
// build's arguments_wasm.cpp); the rest is shared (arguments.cpp).
#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "held_quillet.h"
#include "napi_support.h"
#include "utf16_positions.h"

namespace quillet::binding {

inline constexpr std::string_view kTextExpected =
    "Failed to convert JavaScript value into a string";
inline constexpr std::string_view kU32Expected =
    "Failed to convert JavaScript value into an unsigned 32-bit integer";
inline constexpr std::string_view kI64Expected =
    "Failed to convert JavaScript value into a signed 64-bit integer";
inline constexpr std::string_view kBooleanExpected =
    "Failed to convert JavaScript value into a boolean";
inline constexpr std::string_view kOptionalExpected =
    "Failed to convert JavaScript value into an optional value";
inline constexpr std::string_view kHandleExpected = "Failed to read the native object of `Quillet`";

// Most texts an edit brings fit this buffer on the stack and are read in one call.
inline constexpr std::size_t kStackBytes = 1024;

// Where a text read from JavaScript lives for the length of a call: a short one in `stack`, a
// longer one in `heap`. Members hand the engine a view of it, so a short text is never copied.
struct TextSpace {
  std::array<char, kStackBytes> stack;
  std::string heap;
};

// The UTF-8 form of a string, in `space`, as the host writes it (a lone surrogate becomes
// U+FFFD); a text holding U+0000 is kept whole. Sized for a text used during the call only.
Binding<std::string_view> read_text(napi_env env, napi_value value, TextSpace& space);

// The same, sized for a text kept past the call, which is mostly long (an original). Given
// `positions`, sets it to the table of the text's UTF-16 indices (utf16_positions.h), made during
// the conversion where the host hands the text over in UTF-16, else from the UTF-8 form.
Binding<std::string_view> read_text_to_keep(napi_env env, napi_value value, TextSpace& space,
                                            Utf16Positions* positions = nullptr);

// A text that outlives the call, at its exact size; `positions` as for read_text_to_keep.
Binding<std::string> read_owned_text(napi_env env, napi_value value,
                                     Utf16Positions* positions = nullptr);

// A string, or none for undefined.
Binding<std::optional<std::string_view>> read_optional_text(napi_env env, napi_value value,
                                                            TextSpace& space);
Binding<std::optional<std::string>> read_optional_owned_text(napi_env env, napi_value value);

// ToUint32 of a number: truncated, modulo 2^32; NaN and the infinities give 0.
Binding<std::uint32_t> read_u32(napi_env env, napi_value value);

// A number truncated; NaN and the infinities give 0, values past the range the nearest end.
Binding<std::int64_t> read_i64(napi_env env, napi_value value);

Binding<bool> read_bool(napi_env env, napi_value value);

// Whether a value that is undefined or a string is undefined.
Binding<bool> is_undefined(napi_env env, napi_value value);

// The native object behind an instance's handle, an external only the class's constructor got:
// a Held<Engine> of the class's engine.
Binding<void*> read_handle(napi_env env, napi_value value);

}  // namespace quillet::binding
