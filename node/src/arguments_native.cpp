// Arguments as Node.js, Bun and Deno hand them over through Node-API.
#include <cstddef>
#include <memory>

#include "arguments.h"
#include "utf16.h"

namespace quillet::binding {

namespace {

// Longer texts up to kOnePassUnits UTF-16 code units are converted in one pass into a buffer
// sized for the worst case: that costs far less than the pass that measures the UTF-8 length,
// above all for strings the host holds in UTF-16. Longer texts still are measured first
// instead, so that converting them never needs three times their size.
constexpr std::size_t kOnePassUnits = std::size_t{1} << 16;

// The host writes whole characters only, of at most four bytes each, so a text that leaves more
// than four bytes of the stack buffer unused (one more for the NUL) was not cut short.
constexpr std::size_t kLongestCharacter = 4;

// The text converted into space.heap, given its length in UTF-16 code units (the host tells it in
// constant time; the UTF-8 length would cost a pass over the text). A text arrives whole, sized
// from the reported length rather than cut at the first NUL, so a text holding U+0000 is kept.
// Node-API always writes valid UTF-8 (lone surrogates become U+FFFD).
std::string_view read_into_heap(napi_env env, napi_value value, std::size_t units,
                                TextSpace& space) {
  std::size_t length = 0;
  napi_status status = napi_ok;
  // A UTF-16 code unit becomes at most three UTF-8 bytes (a surrogate pair, four for two units).
  if (units > kOnePassUnits) {
    expect_converted(napi_get_value_string_utf8(env, value, nullptr, 0, &length));
  }
  const std::size_t capacity = units > kOnePassUnits ? length : 3 * units;
  // One byte more for the NUL. The size handed to the callback may exceed the one asked for
  // (libstdc++ 12 passes the grown capacity), so the length kept is the one written.
  space.heap.resize_and_overwrite(capacity + 1, [&](char* data, std::size_t) {
    std::size_t written = 0;
    status = napi_get_value_string_utf8(env, value, data, capacity + 1, &written);
    return status == napi_ok ? written : 0;
  });
  expect_converted(status);
  return std::string_view(space.heap);
}

std::size_t utf16_units(napi_env env, napi_value value) {
  std::size_t units = 0;
  expect_converted(napi_get_value_string_utf16(env, value, nullptr, 0, &units));
  return units;
}

// Texts up to this many UTF-16 code units are copied out in that form when kept (see
// read_through_utf16): the copy takes two bytes a unit, 32 MiB at most, for the call's length.
constexpr std::size_t kWideCopyUnits = std::size_t{1} << 24;

// Texts of a few kilobytes, the pieces many small objects are made of, are copied out on the
// stack (8 KiB).
constexpr std::size_t kStackWideUnits = 4096;

// The room for the UTF-16 copy of a long text, `units` long. Up to kKeptWideUnits it is kept from
// one call to the next on its thread, so that a build tool handing over texts of megabytes call
// after call has the system map its pages once rather than once a call (the allocator gives
// memory this large back to the system when it is freed, and touching it afresh costs more than
// the copy). It is only used within one conversion, which runs no JavaScript, so no two uses
// overlap. A longer text gets room of its own, in `own`, freed with it.
constexpr std::size_t kKeptWideUnits = std::size_t{1} << 22;  // 8 MiB

char16_t* wide_room(std::size_t units, std::unique_ptr<char16_t[]>& own) {
  if (units > kKeptWideUnits) {
    own = std::make_unique_for_overwrite<char16_t[]>(units);
    return own.get();
  }
  thread_local std::unique_ptr<char16_t[]> kept;
  thread_local std::size_t kept_units = 0;
  if (units > kept_units) {
    kept.reset();  // before the larger room is taken: the two are never held at once
    kept = std::make_unique_for_overwrite<char16_t[]>(units);
    kept_units = units;
  }
  return kept.get();
}

// The text converted into space.heap at its exact size by the binding's own conversion, from the
// UTF-16 form the host copies out. The host converts to UTF-8 one character at a time (about 15
// instructions a byte for the strings it holds in two bytes a character, as slices of a file
// with any character above U+00FF are), while its UTF-16 copy is a plain copy or a widening.
std::string_view read_through_utf16(napi_env env, napi_value value, std::size_t units,
                                    TextSpace& space, Utf16Positions* positions) {
  std::array<char16_t, kStackWideUnits> stack;
  std::unique_ptr<char16_t[]> own;
  // One unit more for the NUL the host writes.
  char16_t* const wide = units < stack.size() ? stack.data() : wide_room(units + 1, own);
  std::size_t copied = 0;
  expect_converted(napi_get_value_string_utf16(env, value, wide, units + 1, &copied));
  const std::u16string_view text(wide, copied);
  if (positions == nullptr) {
    space.heap = utf16::to_utf8(text);
  } else {
    Utf16Positions::Builder builder;
    space.heap = utf16::to_utf8(text, &builder);
    *positions = std::move(builder).finish(static_cast<std::uint32_t>(copied));
  }
  return std::string_view(space.heap);
}

}  // namespace

// An edit's text is mostly short: it is tried in the stack buffer first, in one call.
std::string_view read_text(napi_env env, napi_value value, TextSpace& space) {
  std::size_t length = 0;
  expect_converted(
      napi_get_value_string_utf8(env, value, space.stack.data(), space.stack.size(), &length));
  if (length + kLongestCharacter + 1 < space.stack.size()) {
    return std::string_view(space.stack.data(), length);
  }
  return read_into_heap(env, value, utf16_units(env, value), space);
}

// A text kept past the call is sized first, since trying the stack buffer would convert the
// first kilobyte of a long one twice. The table of a text the host writes in UTF-8 (a short one,
// or one too long to copy in UTF-16) is made from that form: a pass over a kilobyte, or over the
// bytes of a text of more than 2^24 units, about a tenth of what its conversion costs.
std::string_view read_text_to_keep(napi_env env, napi_value value, TextSpace& space,
                                   Utf16Positions* positions) {
  const std::size_t units = utf16_units(env, value);
  if (units <= kWideCopyUnits && 3 * units + kLongestCharacter + 1 >= space.stack.size()) {
    return read_through_utf16(env, value, units, space, positions);
  }
  const std::string_view text = 3 * units + kLongestCharacter + 1 < space.stack.size()
                                    ? read_text(env, value, space)
                                    : read_into_heap(env, value, units, space);
  if (positions != nullptr) *positions = Utf16Positions::of_utf8(text);
  return text;
}

std::uint32_t read_u32(napi_env env, napi_value value) {
  std::uint32_t number = 0;
  expect_converted(napi_get_value_uint32(env, value, &number));
  return number;
}

std::int64_t read_i64(napi_env env, napi_value value) {
  std::int64_t number = 0;
  expect_converted(napi_get_value_int64(env, value, &number));
  return number;
}

bool read_bool(napi_env env, napi_value value) {
  bool flag = false;
  expect_converted(napi_get_value_bool(env, value, &flag));
  return flag;
}

Binding<void*> read_handle(napi_env env, napi_value value) {
  void* held = nullptr;
  const napi_status status = napi_get_value_external(env, value, &held);
  if (status != napi_ok) return binding_failure(status, kHandleExpected);
  return held;
}

bool is_undefined(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  expect_converted(napi_typeof(env, value, &type));
  return type == napi_undefined;
}

}  // namespace quillet::binding
