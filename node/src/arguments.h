// The conversion of a native function's arguments. The class (lib/quillet.js) is the one checker
// of arguments: it has checked every argument's type before the call, so each value here is of
// the kind read (a string, a number, a boolean, or undefined where a value may be absent) and a
// conversion is a plain one, whose status is only asserted, in debug builds. Should a value of
// another kind arrive regardless, it reads as the zero of its kind (0, false, an empty text),
// never as memory it does not own. The instance's handle alone is checked in every build: it is
// what makes the native object behind it safe to use.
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

inline constexpr std::string_view kHandleExpected = "Failed to read the native object of `Quillet`";

// Asserts that a conversion of a value the class checked succeeded.
void expect_converted(napi_status status);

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
std::string_view read_text(napi_env env, napi_value value, TextSpace& space);

// The same, sized for a text kept past the call, which is mostly long (an original). Given
// `positions`, sets it to the table of the text's UTF-16 indices (utf16_positions.h), made during
// the conversion where the host hands the text over in UTF-16, else from the UTF-8 form.
std::string_view read_text_to_keep(napi_env env, napi_value value, TextSpace& space,
                                   Utf16Positions* positions = nullptr);

// A text that outlives the call, at its exact size; `positions` as for read_text_to_keep.
std::string read_owned_text(napi_env env, napi_value value, Utf16Positions* positions = nullptr);

// A string, or none for undefined.
std::optional<std::string_view> read_optional_text(napi_env env, napi_value value,
                                                   TextSpace& space);
std::optional<std::string> read_optional_owned_text(napi_env env, napi_value value);

// ToUint32 of a number: truncated, modulo 2^32; NaN and the infinities give 0.
std::uint32_t read_u32(napi_env env, napi_value value);

// A number truncated; NaN and the infinities give 0, values past the range the nearest end.
std::int64_t read_i64(napi_env env, napi_value value);

bool read_bool(napi_env env, napi_value value);

// Whether a value that is undefined or a string is undefined.
bool is_undefined(napi_env env, napi_value value);

// The native object behind an instance's handle, an external only the class's constructor got:
// a Held<Engine> of the class's engine. Anything else fails.
Binding<void*> read_handle(napi_env env, napi_value value);

}  // namespace quillet::binding
