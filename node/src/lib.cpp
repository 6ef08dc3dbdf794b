// The Node binding: the module entry, the class `Quillet` and its members, the conversion of
// arguments and results, and the reading of option objects. Every member follows one road:
// fetch `this` and the declared arguments, find the native object behind `this`, convert the
// arguments in position order, call one engine operation, and return. The first failure on the
// road ends the call through throw_binding_error; failures before the engine leave the object
// untouched.
#include <node_api.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "environment.h"
#include "held_quillet.h"
#include "long_string.h"
#include "napi_support.h"
#include "quillet.h"
#include "resident_module.h"
#include "sourcemap.h"
#include "uncloneable.h"
#include "utf16.h"
#include "utf8.h"

#if defined(__wasm__)
#include <climits>
#include <cmath>

#include "host.h"
#endif

namespace quillet::binding {

namespace {

constexpr std::string_view kCallInfoFailed = "Failed to initialize napi function call.";
constexpr std::string_view kUnwrapExclusive =
    "Failed to unwrap exclusive reference of `Quillet` type from napi value";
constexpr std::string_view kUnwrapShared =
    "Failed to unwrap shared reference of `Quillet` type from napi value";
constexpr std::string_view kConstructorFailed = "Failed to initialize class `constructor`";
constexpr std::string_view kCalledWithoutNew = "Class constructor Quillet cannot be invoked without 'new'";
constexpr std::string_view kRegisterFailed =
    "Failed to register class `Quillet` generate by struct `Quillet`";
constexpr std::string_view kUndefinedFailed = "Failed to create napi null value";
constexpr std::string_view kTextExpected = "Failed to convert JavaScript value into a string";
constexpr std::string_view kU32Expected =
    "Failed to convert JavaScript value into an unsigned 32-bit integer";
constexpr std::string_view kI64Expected =
    "Failed to convert JavaScript value into a signed 64-bit integer";
constexpr std::string_view kStringResultFailed =
    "Failed to convert native text into a JavaScript string";
constexpr std::string_view kBooleanResultFailed =
    "Failed to convert native result into a JavaScript boolean";
constexpr std::string_view kNumberResultFailed =
    "Failed to convert native result into a JavaScript number";
constexpr std::string_view kLengthTooLarge =
    "Failed to convert native result into a JavaScript number: the rendered text is longer "
    "than 4294967295 bytes";
constexpr std::string_view kOptionalExpected =
    "Failed to convert JavaScript value into an optional value";
constexpr std::string_view kBooleanExpected = "Failed to convert JavaScript value into a boolean";

template <typename T>
std::unexpected<BindingError> forward(Binding<T>& failed) {
  return std::unexpected(std::move(failed.error()));
}

// ----- Values -----

// The environment of a call, the module's state in it, and what is known of its host's
// conversions.
struct Host {
  napi_env env;
  const Environment& environment;
  bool coerces;
};

#if defined(__wasm__)
// The host hands numbers over through the module's own imports (see host.h), and they are
// converted here as Node.js converts them.
napi_status get_number(napi_value value, double* number) {
  *number = quillet_host_number(value);
  return std::isnan(*number) && !quillet_host_is_number(value) ? napi_number_expected : napi_ok;
}

// ToUint32: the value truncated, modulo 2^32; NaN and the infinities give 0.
napi_status get_value_uint32(const Host&, napi_value value, std::uint32_t* number) {
  double given = 0;
  if (const napi_status status = get_number(value, &given); status != napi_ok) return status;
  constexpr double kModulus = 4294967296.0;
  double wrapped = std::isfinite(given) ? std::fmod(std::trunc(given), kModulus) : 0;
  if (wrapped < 0) wrapped += kModulus;
  *number = static_cast<std::uint32_t>(wrapped);
  return napi_ok;
}

// NaN and the infinities give 0, values past the range the nearest end, others are truncated.
napi_status get_value_int64(const Host&, napi_value value, std::int64_t* number) {
  double given = 0;
  if (const napi_status status = get_number(value, &given); status != napi_ok) return status;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(given)) *number = 0;
  else if (given >= kLimit) *number = std::numeric_limits<std::int64_t>::max();
  else if (given < -kLimit) *number = std::numeric_limits<std::int64_t>::min();
  else *number = static_cast<std::int64_t>(given);
  return napi_ok;
}

#else
// Node.js's own conversions refuse a value of another type with these statuses. Where the host's
// conversions coerce instead, the type is tested first and refused the same way, so every host
// shows what Node.js shows; elsewhere the conversion's status is trusted and no test is paid for.
napi_status check_type(const Host& host, napi_value value, napi_valuetype type,
                       napi_status refusal) {
  if (!host.coerces) return napi_ok;
  napi_valuetype actual = napi_undefined;
  const napi_status status = napi_typeof(host.env, value, &actual);
  if (status != napi_ok) return status;
  return actual == type ? napi_ok : refusal;
}

napi_status get_value_uint32(const Host& host, napi_value value, std::uint32_t* number) {
  const napi_status status = check_type(host, value, napi_number, napi_number_expected);
  return status != napi_ok ? status : napi_get_value_uint32(host.env, value, number);
}

napi_status get_value_int64(const Host& host, napi_value value, std::int64_t* number) {
  const napi_status status = check_type(host, value, napi_number, napi_number_expected);
  return status != napi_ok ? status : napi_get_value_int64(host.env, value, number);
}

napi_status get_value_bool(const Host& host, napi_value value, bool* flag) {
  const napi_status status = check_type(host, value, napi_boolean, napi_boolean_expected);
  return status != napi_ok ? status : napi_get_value_bool(host.env, value, flag);
}
#endif

// Most texts an edit brings fit this buffer on the stack and are read in one call.
constexpr std::size_t kStackBytes = 1024;

// Longer texts up to kOnePassUnits UTF-16 code units are converted in one pass into a buffer
// sized for the worst case: that costs far less than the pass that measures the UTF-8 length,
// above all for strings the host holds in UTF-16. Longer texts still (an original, typically)
// are measured first instead, so that converting them never needs three times their size.
constexpr std::size_t kOnePassUnits = std::size_t{1} << 16;

// Where a text read from JavaScript lives for the length of a call: a short one in `stack`, a
// longer one in `heap`. Members hand the engine a view of it, so a short text is never copied.
struct TextSpace {
  std::array<char, kStackBytes> stack;
  std::string heap;
};

#if defined(__wasm__)
// emnapi's napi_get_value_string_utf8 joins a lone surrogate with the character after it and
// copies one code unit at a time, so the host writes the UTF-8 form (quillet_host_write_utf8),
// as V8 does: a lone surrogate becomes U+FFFD. Asking for the UTF-16 length checks the type.
Binding<std::string_view> read_text(const Host&, napi_value value, TextSpace& space) {
  const std::int32_t length_in_units = quillet_host_string_units(value);
  if (length_in_units < 0) return binding_failure(napi_string_expected, kTextExpected);
  const auto units = static_cast<std::size_t>(length_in_units);
  // A UTF-16 code unit becomes at most three UTF-8 bytes (a surrogate pair, four for two units).
  if (3 * units <= space.stack.size()) {
    const std::size_t length = quillet_host_write_utf8(value, space.stack.data(), 3 * units);
    return std::string_view(space.stack.data(), length);
  }
  const std::size_t capacity = units > kOnePassUnits ? quillet_host_utf8_length(value) : 3 * units;
  space.heap.resize_and_overwrite(capacity, [&](char* data, std::size_t) {
    return quillet_host_write_utf8(value, data, capacity);
  });
  return std::string_view(space.heap);
}

// Sized from the UTF-16 length already, whatever the text's use.
Binding<std::string_view> read_text_to_keep(const Host& host, napi_value value, TextSpace& space) {
  return read_text(host, value, space);
}
#else
napi_status get_value_string_utf8(const Host& host, napi_value value, char* buffer,
                                  std::size_t capacity, std::size_t* length) {
  const napi_status status = check_type(host, value, napi_string, napi_string_expected);
  return status != napi_ok ? status
                           : napi_get_value_string_utf8(host.env, value, buffer, capacity, length);
}

// The host writes whole characters only, of at most four bytes each, so a text that leaves more
// than four bytes of the stack buffer unused (one more for the NUL) was not cut short.
constexpr std::size_t kLongestCharacter = 4;

// The text converted into space.heap, given its length in UTF-16 code units (the host tells it in
// constant time; the UTF-8 length would cost a pass over the text). A text arrives whole, sized
// from the reported length rather than cut at the first NUL, so a text holding U+0000 is kept.
// Node-API always writes valid UTF-8 (lone surrogates become U+FFFD).
Binding<std::string_view> read_into_heap(napi_env env, napi_value value, std::size_t units,
                                         TextSpace& space) {
  std::size_t length = 0;
  napi_status status = napi_ok;
  // A UTF-16 code unit becomes at most three UTF-8 bytes (a surrogate pair, four for two units).
  if (units > kOnePassUnits) {
    status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
    if (status != napi_ok) return binding_failure(status, kTextExpected);
  }
  const std::size_t capacity = units > kOnePassUnits ? length : 3 * units;
  // One byte more for the NUL. The size handed to the callback may exceed the one asked for
  // (libstdc++ 12 passes the grown capacity), so the length kept is the one written.
  space.heap.resize_and_overwrite(capacity + 1, [&](char* data, std::size_t) {
    std::size_t written = 0;
    status = napi_get_value_string_utf8(env, value, data, capacity + 1, &written);
    return status == napi_ok ? written : 0;
  });
  if (status != napi_ok) return binding_failure(status, kTextExpected);
  return std::string_view(space.heap);
}

Binding<std::size_t> utf16_units(const Host& host, napi_value value) {
  std::size_t units = 0;
  napi_status status = check_type(host, value, napi_string, napi_string_expected);
  if (status == napi_ok) status = napi_get_value_string_utf16(host.env, value, nullptr, 0, &units);
  if (status != napi_ok) return binding_failure(status, kTextExpected);
  return units;
}

// An edit's text is mostly short: it is tried in the stack buffer first, in one call.
Binding<std::string_view> read_text(const Host& host, napi_value value, TextSpace& space) {
  std::size_t length = 0;
  const napi_status status =
      get_value_string_utf8(host, value, space.stack.data(), space.stack.size(), &length);
  if (status != napi_ok) return binding_failure(status, kTextExpected);
  if (length + kLongestCharacter + 1 < space.stack.size()) {
    return std::string_view(space.stack.data(), length);
  }
  Binding<std::size_t> units = utf16_units(host, value);
  if (!units) return forward(units);
  return read_into_heap(host.env, value, *units, space);
}

// Texts up to this many UTF-16 code units are copied out in that form when kept (see
// read_through_utf16): the copy takes two bytes a unit, 32 MiB at most, for the call's length.
constexpr std::size_t kWideCopyUnits = std::size_t{1} << 24;

// Texts of a few kilobytes, the pieces many small objects are made of, are copied out on the
// stack (8 KiB).
constexpr std::size_t kStackWideUnits = 4096;

// The text converted into space.heap at its exact size by the engine's own conversion, from the
// UTF-16 form the host copies out. The host converts to UTF-8 one character at a time (about 15
// instructions a byte for the strings it holds in two bytes a character, as slices of a file
// with any character above U+00FF are), while its UTF-16 copy is a plain copy or a widening.
Binding<std::string_view> read_through_utf16(napi_env env, napi_value value, std::size_t units,
                                             TextSpace& space) {
  std::array<char16_t, kStackWideUnits> stack;
  std::unique_ptr<char16_t[]> heap;
  // One unit more for the NUL the host writes.
  if (units >= stack.size()) heap = std::make_unique_for_overwrite<char16_t[]>(units + 1);
  char16_t* const wide = heap ? heap.get() : stack.data();
  std::size_t copied = 0;
  const napi_status status = napi_get_value_string_utf16(env, value, wide, units + 1, &copied);
  if (status != napi_ok) return binding_failure(status, kTextExpected);
  space.heap = utf16::to_utf8(std::u16string_view(wide, copied));
  return std::string_view(space.heap);
}

// A text kept past the call is mostly long (an original): it is sized first, since trying the
// stack buffer would convert its first kilobyte twice.
Binding<std::string_view> read_text_to_keep(const Host& host, napi_value value, TextSpace& space) {
  Binding<std::size_t> units = utf16_units(host, value);
  if (!units) return forward(units);
  if (3 * *units + kLongestCharacter + 1 < space.stack.size()) return read_text(host, value, space);
  if (*units <= kWideCopyUnits) return read_through_utf16(host.env, value, *units, space);
  return read_into_heap(host.env, value, *units, space);
}
#endif

// A text that outlives the call, at its exact size.
Binding<std::string> read_owned_text(const Host& host, napi_value value) {
  TextSpace space;
  Binding<std::string_view> text = read_text_to_keep(host, value, space);
  if (!text) return forward(text);
  if (text->data() == space.stack.data()) return std::string(*text);
  space.heap.shrink_to_fit();
  return std::move(space.heap);
}

Binding<std::uint32_t> read_u32(const Host& host, napi_value value) {
  std::uint32_t number = 0;
  const napi_status status = get_value_uint32(host, value, &number);
  if (status != napi_ok) return binding_failure(status, kU32Expected);
  return number;
}

Binding<std::int64_t> read_i64(const Host& host, napi_value value) {
  std::int64_t number = 0;
  const napi_status status = get_value_int64(host, value, &number);
  if (status != napi_ok) return binding_failure(status, kI64Expected);
  return number;
}

// With a valid text the host fails only on its size: past INT_MAX units of the form it is given
// (bytes of UTF-8 or Latin-1, UTF-16 code units) with napi_invalid_arg, or past the longest
// string the engine can hold (about 2^29 UTF-16 code units on 64-bit V8, half that on 32-bit),
// which no Node-API call tells in advance. The sizes go into the message, so the caller sees
// why rather than a bare refusal.
std::unexpected<BindingError> too_long(napi_status status, std::size_t bytes, std::uint64_t units) {
  return binding_failure(status, std::string(kStringResultFailed) + ": the text is " +
                                     std::to_string(bytes) + " bytes (" + std::to_string(units) +
                                     " UTF-16 code units) long, more than a JavaScript string can hold");
}

// A text the host copies into a string of its own.
Binding<napi_value> copy_into_string(napi_env env, std::string_view text) {
  napi_value result = nullptr;
#if defined(__wasm__)
  // emnapi's Latin-1 strings end at the first NUL, and its UTF-8 ones are decoded by the host's
  // TextDecoder, its fastest path for any text (the module's imports decode a text longer than
  // the decoder takes at once in pieces). A text the host refuses would throw inside it, through
  // this frame, past the destructors of the result's owners, so the sizes are checked here
  // first: past INT_MAX bytes, then past the longest string (UTF-16 code units, never more than
  // bytes).
  static const std::uint32_t max_units = quillet_host_max_string_length();
  const napi_status status =
      text.size() > INT_MAX ? napi_invalid_arg
      : text.size() > max_units && utf8::utf16_length(text) > max_units
          ? napi_generic_failure
          : napi_create_string_utf8(env, text.data(), text.size(), &result);
#else
  // ASCII is Latin-1 too, and the host copies Latin-1 bytes straight into a one-byte string
  // where UTF-8 would be decoded character by character. Source code and map texts mostly are.
  const napi_status status =
      utf8::is_ascii(text) ? napi_create_string_latin1(env, text.data(), text.size(), &result)
                           : napi_create_string_utf8(env, text.data(), text.size(), &result);
#endif
  if (status != napi_ok) return too_long(status, text.size(), utf8::utf16_length(text));
  return result;
}

// A long text goes over in the host's own form where it has one (see long_string.h).
Binding<napi_value> create_string(napi_env env, std::string text) {
#if !defined(__wasm__)
  const std::size_t bytes = text.size();
  if (const std::optional<LongString> made = create_long_string(env, text)) {
    if (made->status != napi_ok) return too_long(made->status, bytes, made->units);
    return made->value;
  }
#endif
  return copy_into_string(env, text);
}

Binding<napi_value> create_boolean(napi_env env, bool value) {
  napi_value result = nullptr;
  const napi_status status = napi_get_boolean(env, value, &result);
  if (status != napi_ok) return binding_failure(status, kBooleanResultFailed);
  return result;
}

Binding<napi_value> create_length(napi_env env, std::uint64_t length) {
  if (length > std::numeric_limits<std::uint32_t>::max()) {
    return binding_failure(napi_generic_failure, kLengthTooLarge);
  }
  napi_value result = nullptr;
  const napi_status status = napi_create_uint32(env, static_cast<std::uint32_t>(length), &result);
  if (status != napi_ok) return binding_failure(status, kNumberResultFailed);
  return result;
}

Binding<napi_value> create_undefined(napi_env env) {
  napi_value result = nullptr;
  const napi_status status = napi_get_undefined(env, &result);
  if (status != napi_ok) return binding_failure(status, kUndefinedFailed);
  return result;
}

// ----- Optional values and option objects -----

// Undefined and null both mean absent, and so does no value at all: an argument the caller left
// out (see optional_argument), known without asking the host for a type.
Binding<bool> is_absent(napi_env env, napi_value value, std::string_view message) {
  if (value == nullptr) return true;
  napi_valuetype type = napi_undefined;
  const napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return binding_failure(status, message);
  return type == napi_undefined || type == napi_null;
}

std::unexpected<BindingError> property_failure(napi_status status, OptionKey key) {
  return binding_failure(status, std::string("Failed to get property with field `") +
                                     kOptionKeyNames[static_cast<std::size_t>(key)] + "`");
}

// An ordinary property read: getters, proxies and inherited properties all count, and what they
// throw is what the caller sees.
Binding<napi_value> get_property(const Host& host, napi_value object, OptionKey key) {
  const char* name = kOptionKeyNames[static_cast<std::size_t>(key)];
  const napi_value made = host.environment.option_key(host.env, key);
  napi_value property = nullptr;
  const napi_status status = made != nullptr
                                 ? napi_get_property(host.env, object, made, &property)
                                 : napi_get_named_property(host.env, object, name, &property);
  if (status != napi_ok) return property_failure(status, key);
  return property;
}

Binding<std::optional<std::string>> get_optional_text_property(const Host& host, napi_value object,
                                                               OptionKey key) {
  Binding<napi_value> property = get_property(host, object, key);
  if (!property) return forward(property);
  Binding<bool> absent = is_absent(host.env, *property, "");
  if (!absent) return forward(absent);
  if (*absent) return std::nullopt;
  Binding<std::string> text = read_owned_text(host, *property);
  if (!text) return forward(text);
  return std::move(*text);
}

#if defined(__wasm__)
// One call to the host (see quillet_host_flag_property) instead of three of emnapi's.
Binding<std::optional<bool>> get_optional_bool_property(const Host& host, napi_value object,
                                                        OptionKey key) {
  const std::int32_t flag =
      quillet_host_flag_property(host.env, object, static_cast<std::uint32_t>(key));
  if (flag < 0) return property_failure(static_cast<napi_status>(-flag), key);
  if (flag == 2) return std::nullopt;
  if (flag == 3) return binding_failure(napi_boolean_expected, kBooleanExpected);
  return flag == 1;
}
#else
// Flags are mostly given, so the conversion comes first and the type is asked for only when it
// fails, to tell an absent flag from a wrong one.
Binding<std::optional<bool>> get_optional_bool_property(const Host& host, napi_value object,
                                                        OptionKey key) {
  Binding<napi_value> property = get_property(host, object, key);
  if (!property) return forward(property);
  bool flag = false;
  const napi_status status = get_value_bool(host, *property, &flag);
  if (status == napi_ok) return flag;
  Binding<bool> absent = is_absent(host.env, *property, "");
  if (!absent) return forward(absent);
  if (*absent) return std::nullopt;
  return binding_failure(status, kBooleanExpected);
}
#endif

// A flag that must be present whenever its options object is given.
Binding<bool> get_required_bool_property(const Host& host, napi_value object, OptionKey key) {
  Binding<std::optional<bool>> flag = get_optional_bool_property(host, object, key);
  if (!flag) return forward(flag);
  if (!*flag) {
    return binding_failure(napi_invalid_arg, std::string("Field ") +
                                                 kOptionKeyNames[static_cast<std::size_t>(key)] +
                                                 " should exist");
  }
  return **flag;
}

// Keys are read in a fixed order and the first failure stops the reading, so later getters
// never run. Primitives are read through their wrapper objects and so fail on includeContent.
Binding<std::optional<SourceMapOptions>> read_source_map_options(const Host& host,
                                                                 napi_value value) {
  Binding<bool> absent = is_absent(host.env, value, kOptionalExpected);
  if (!absent) return forward(absent);
  if (*absent) return std::nullopt;
  SourceMapOptions options;
  const std::pair<OptionKey, std::optional<std::string>*> texts[] = {
      {OptionKey::File, &options.file},
      {OptionKey::SourceRoot, &options.source_root},
      {OptionKey::Source, &options.source}};
  for (const auto& [key, field] : texts) {
    Binding<std::optional<std::string>> text = get_optional_text_property(host, value, key);
    if (!text) return forward(text);
    *field = std::move(*text);
  }
  const std::pair<OptionKey, bool*> flags[] = {{OptionKey::IncludeContent, &options.include_content},
                                               {OptionKey::Hires, &options.hires}};
  for (const auto& [key, field] : flags) {
    Binding<bool> flag = get_required_bool_property(host, value, key);
    if (!flag) return forward(flag);
    *field = *flag;
  }
  return options;
}

// The argument is read without a type test: undefined or null fail on the property read.
Binding<OverwriteOptions> read_overwrite_options(const Host& host, napi_value value) {
  Binding<bool> content_only = get_required_bool_property(host, value, OptionKey::ContentOnly);
  if (!content_only) return forward(content_only);
  return OverwriteOptions{*content_only};
}

Binding<std::optional<std::string_view>> read_optional_text(const Host& host, napi_value value,
                                                            TextSpace& space) {
  Binding<bool> absent = is_absent(host.env, value, kOptionalExpected);
  if (!absent) return forward(absent);
  if (*absent) return std::nullopt;
  Binding<std::string_view> text = read_text(host, value, space);
  if (!text) return forward(text);
  return *text;
}

// ----- Receivers and the member road -----

#if defined(__wasm__)
// A failed allocation left the frames of its call behind, an edit perhaps half done: nothing in
// the module's memory is to be trusted after it, so every later call is refused.
Binding<void> check_memory_intact() {
  const std::optional<std::size_t> size = failed_allocation();
  if (!size) return {};
  return std::unexpected(BindingError{
      kOutOfMemoryStatus, "Out of memory: an earlier call could not allocate " +
                              std::to_string(*size) +
                              " bytes (WebAssembly memory holds at most 4 GiB), so the objects "
                              "of this module can no longer be used"});
}
#else
constexpr Binding<void> check_memory_intact() { return {}; }
#endif

// Members that change the object and members that only read it report a foreign receiver with
// different messages.
enum class Access { Exclusive, Shared };

// napi_unwrap refuses primitives and objects that carry no wrapped pointer (InvalidArg, with no
// exception); what it finds is ours only if this environment made it.
Binding<HeldQuillet*> unwrap(napi_env env, const Environment& environment, napi_value self,
                             Access access) {
  const std::string_view message = access == Access::Exclusive ? kUnwrapExclusive : kUnwrapShared;
  void* object = nullptr;
  const napi_status status = napi_unwrap(env, self, &object);
  if (status != napi_ok) return binding_failure(status, message);
  if (!environment.holds(object)) return binding_failure(napi_invalid_arg, message);
  return static_cast<HeldQuillet*>(object);
}

template <std::size_t Count>
struct Call {
  Host host;
  napi_value self;
  std::array<napi_value, Count> args;  // undefined where the caller gave fewer
  std::size_t given;                   // how many of them the caller gave
  Quillet& object;
};

// The argument at `index` for a reader that takes it as optional, or no value when the caller
// left it out: trims and maps are mostly called without one.
template <std::size_t Count>
napi_value optional_argument(const Call<Count>& call, std::size_t index) {
  return index < call.given ? call.args[index] : nullptr;
}

template <std::size_t Count>
using MemberBody = Binding<napi_value> (*)(const Call<Count>&);

template <std::size_t Count>
struct Fetched {
  napi_value self = nullptr;
  std::array<napi_value, Count> args{};
  std::size_t given = 0;               // arguments the caller gave, at most Count
  Environment* environment = nullptr;  // every callback's data
};

// Undefined fills the arguments a caller left out; extra arguments are not seen.
template <std::size_t Count>
Binding<Fetched<Count>> fetch_arguments(napi_env env, napi_callback_info info) {
  Fetched<Count> fetched;
  std::size_t count = Count;
  void* data = nullptr;
  const napi_status status =
      napi_get_cb_info(env, info, &count, fetched.args.data(), &fetched.self, &data);
  if (status != napi_ok) return binding_failure(status, kCallInfoFailed);
  fetched.given = std::min(count, Count);
  fetched.environment = static_cast<Environment*>(data);
  return fetched;
}

// A member reports the object's held bytes (see held_quillet.h) when it may have changed them:
// every edit, and the maps, whose first call finds the line offsets the object keeps from then on.
template <std::size_t Count, Access access, MemberBody<Count> body,
          bool reports = access == Access::Exclusive>
napi_value member(napi_env env, napi_callback_info info) {
  Binding<napi_value> result = [&]() -> Binding<napi_value> {
    if (Binding<void> intact = check_memory_intact(); !intact) return forward(intact);
    Binding<Fetched<Count>> fetched = fetch_arguments<Count>(env, info);
    if (!fetched) return forward(fetched);
    const Environment& environment = *fetched->environment;
    Binding<HeldQuillet*> held = unwrap(env, environment, fetched->self, access);
    if (!held) return forward(held);
    Binding<napi_value> done = body(Call<Count>{{env, environment, environment.coerces()},
                                                fetched->self,
                                                fetched->args,
                                                fetched->given,
                                                (*held)->engine});
    // Failed edits may have split chunks, so they are counted too.
    if constexpr (reports) report_held_bytes(env, **held);
    return done;
  }();
  if (!result) {
    throw_binding_error(env, std::move(result.error()));
    return nullptr;
  }
  return *result;
}

// Edit members return `this` so that calls chain.
template <std::size_t Count>
Binding<napi_value> self_or_failure(const Call<Count>& call, Result<> done) {
  if (!done) return std::unexpected(to_binding_error(std::move(done.error())));
  return call.self;
}

// ----- Members -----

// append and prepend: the object's own outro and intro, which take any text.
template <void (Quillet::*add)(std::string_view)>
Binding<napi_value> add_outside(const Call<1>& call) {
  TextSpace space;
  Binding<std::string_view> content = read_text(call.host, call.args[0], space);
  if (!content) return forward(content);
  (call.object.*add)(*content);
  return call.self;
}

template <Result<> (Quillet::*insert)(std::uint32_t, std::string_view)>
Binding<napi_value> positional_insert(const Call<2>& call) {
  Binding<std::uint32_t> index = read_u32(call.host, call.args[0]);
  if (!index) return forward(index);
  TextSpace space;
  Binding<std::string_view> content = read_text(call.host, call.args[1], space);
  if (!content) return forward(content);
  return self_or_failure(call, (call.object.*insert)(*index, *content));
}

Binding<napi_value> overwrite(const Call<4>& call) {
  Binding<std::int64_t> start = read_i64(call.host, call.args[0]);
  if (!start) return forward(start);
  Binding<std::int64_t> end = read_i64(call.host, call.args[1]);
  if (!end) return forward(end);
  TextSpace space;
  Binding<std::string_view> content = read_text(call.host, call.args[2], space);
  if (!content) return forward(content);
  Binding<OverwriteOptions> options = read_overwrite_options(call.host, call.args[3]);
  if (!options) return forward(options);
  return self_or_failure(call, call.object.overwrite(*start, *end, *content, *options));
}

Binding<napi_value> remove(const Call<2>& call) {
  Binding<std::int64_t> start = read_i64(call.host, call.args[0]);
  if (!start) return forward(start);
  Binding<std::int64_t> end = read_i64(call.host, call.args[1]);
  if (!end) return forward(end);
  return self_or_failure(call, call.object.remove(*start, *end));
}

template <Result<> (Quillet::*trim)(std::optional<std::string_view>)>
Binding<napi_value> trim_with_pattern(const Call<1>& call) {
  TextSpace space;
  Binding<std::optional<std::string_view>> pattern =
      read_optional_text(call.host, optional_argument(call, 0), space);
  if (!pattern) return forward(pattern);
  return self_or_failure(call, (call.object.*trim)(*pattern));
}

Binding<napi_value> trim_lines(const Call<0>& call) {
  return self_or_failure(call, call.object.trim_lines());
}

Binding<napi_value> generate_map(const Call<0>& call) { return create_undefined(call.host.env); }

// The default record stands in for an absent options argument.
Binding<SourceMapOptions> source_map_options(const Call<1>& call) {
  Binding<std::optional<SourceMapOptions>> options =
      read_source_map_options(call.host, optional_argument(call, 0));
  if (!options) return forward(options);
  return std::move(*options).value_or(SourceMapOptions{});
}

// Each text is made in a statement of its own, so that the records it was written from are
// freed before the host copies it into a JavaScript string: at that moment the call holds the
// one text, not its sources as well.
Binding<napi_value> to_sourcemap_string(const Call<1>& call) {
  Binding<SourceMapOptions> options = source_map_options(call);
  if (!options) return forward(options);
  std::string json = source_map_json(call.object.generate_map(std::move(*options)));
  return create_string(call.host.env, std::move(json));
}

Binding<napi_value> to_sourcemap_url(const Call<1>& call) {
  Binding<SourceMapOptions> options = source_map_options(call);
  if (!options) return forward(options);
  std::string url = source_map_url(source_map_json(call.object.generate_map(std::move(*options))));
  return create_string(call.host.env, std::move(url));
}

Binding<napi_value> generate_decoded_map(const Call<1>& call) {
  Binding<SourceMapOptions> options = source_map_options(call);
  if (!options) return forward(options);
  std::string json = decoded_map_json(call.object.generate_decoded_map(std::move(*options)));
  return create_string(call.host.env, std::move(json));
}

Binding<napi_value> is_empty(const Call<0>& call) {
  return create_boolean(call.host.env, call.object.is_empty());
}

Binding<napi_value> length(const Call<0>& call) {
  return create_length(call.host.env, call.object.length());
}

// Results up to this size are rendered on the stack: the host copies every result into a string
// of its own, and the pieces of a few kilobytes that many small objects are made of then need no
// allocation. A small part of any thread's stack, the
// WebAssembly build's 8 MiB included.
constexpr std::size_t kStackResultBytes = std::size_t{8} << 10;

// A short text is rendered on the stack; a long one on the heap, where the host may adopt it.
Binding<napi_value> to_string(const Call<0>& call) {
  if (call.object.length() <= kStackResultBytes) {
    std::array<char, kStackResultBytes> buffer;
    const char* end = call.object.render_to(buffer.data());
    return copy_into_string(call.host.env, std::string_view(buffer.data(), end));
  }
  return create_string(call.host.env, call.object.render());
}

// ----- Construction and the class -----

#if defined(__wasm__)
// emnapi tells a new target only when the receiver is an instance of the class, which a
// construction for an unrelated target (`Reflect.construct(Quillet, args, F)`) does not make:
// its receiver is a fresh object on F's prototype, with nothing of its own. Such a receiver
// counts as constructed. A call without `new` gets undefined in strict code, or an object of the
// caller's: an instance (already wrapped), a plain object, an object without a prototype, or one
// with properties of its own, the module's exports and the global object among them; only an
// empty object on another prototype cannot be told from a construction.
Binding<bool> constructed_for_other_target(napi_env env, napi_value self) {
  napi_valuetype type = napi_undefined;
  if (napi_status status = napi_typeof(env, self, &type); status != napi_ok) {
    return binding_failure(status, kCallInfoFailed);
  }
  void* wrapped = nullptr;
  if (type != napi_object || napi_unwrap(env, self, &wrapped) == napi_ok) return false;
  napi_value prototype = nullptr;
  napi_value plain = nullptr;
  napi_value plain_prototype = nullptr;
  napi_value own = nullptr;
  bool is_plain = false;
  std::uint32_t own_count = 0;
  napi_status status = napi_get_prototype(env, self, &prototype);
  if (status == napi_ok) status = napi_typeof(env, prototype, &type);
  if (status == napi_ok) status = napi_create_object(env, &plain);
  if (status == napi_ok) status = napi_get_prototype(env, plain, &plain_prototype);
  if (status == napi_ok) status = napi_strict_equals(env, prototype, plain_prototype, &is_plain);
  if (status == napi_ok) {
    status = napi_get_all_property_names(env, self, napi_key_own_only, napi_key_all_properties,
                                         napi_key_keep_numbers, &own);
  }
  if (status == napi_ok) status = napi_get_array_length(env, own, &own_count);
  if (status != napi_ok) {
    // A proxy's trap threw: no construction makes a proxy its receiver, and the call is refused
    // as native refuses it, without reading the proxy.
    napi_value thrown = nullptr;
    napi_get_and_clear_last_exception(env, &thrown);
    return false;
  }
  return type == napi_object && !is_plain && own_count == 0;
}
#endif

// Called without `new`, `this` would be the caller's receiver (even the global object). Node.js
// reports the missing target as no value, Deno as the value undefined.
Binding<bool> called_with_new(napi_env env, napi_callback_info info,
                              [[maybe_unused]] napi_value self) {
  napi_value new_target = nullptr;
  napi_status status = napi_get_new_target(env, info, &new_target);
  if (status != napi_ok) return binding_failure(status, kCallInfoFailed);
#if defined(__wasm__)
  if (new_target == nullptr) return constructed_for_other_target(env, self);
#endif
  if (new_target == nullptr) return false;
  napi_valuetype type = napi_undefined;
  status = napi_typeof(env, new_target, &type);
  if (status != napi_ok) return binding_failure(status, kCallInfoFailed);
  return type != napi_undefined;
}

napi_value construct(napi_env env, napi_callback_info info) {
  Binding<napi_value> result = [&]() -> Binding<napi_value> {
    if (Binding<void> intact = check_memory_intact(); !intact) return forward(intact);
    Binding<Fetched<1>> fetched = fetch_arguments<1>(env, info);
    if (!fetched) return forward(fetched);
    Binding<bool> with_new = called_with_new(env, info, fetched->self);
    if (!with_new) return forward(with_new);
    if (!*with_new) return binding_failure(napi_invalid_arg, kCalledWithoutNew);
    Environment& environment = *fetched->environment;
    Binding<std::string> text = read_owned_text({env, environment, environment.coerces()}, fetched->args[0]);
    if (!text) return forward(text);
    auto* held = new HeldQuillet(std::move(*text));
    const napi_status status = napi_wrap(env, fetched->self, held, Environment::finalize_instance,
                                         &environment, nullptr);
    if (status != napi_ok) {
      delete held;
      return binding_failure(status, kConstructorFailed);
    }
    environment.adopt(held);
    report_held_bytes(env, *held);
    refuse_cloning(env, environment.mark_uncloneable(env), fetched->self);
    return fetched->self;
  }();
  if (!result) {
    throw_binding_error(env, std::move(result.error()));
    return nullptr;
  }
  return *result;
}

struct MemberEntry {
  const char* name;
  napi_callback callback;
};

// In byte order of the names, which is the order the prototype shows them in.
constexpr MemberEntry kMembers[] = {
    {"append", member<1, Access::Exclusive, add_outside<&Quillet::append>>},
    {"appendLeft", member<2, Access::Exclusive, positional_insert<&Quillet::append_left>>},
    {"appendRight", member<2, Access::Exclusive, positional_insert<&Quillet::append_right>>},
    {"generateDecodedMap", member<1, Access::Shared, generate_decoded_map, true>},
    {"generateMap", member<0, Access::Shared, generate_map>},
    {"isEmpty", member<0, Access::Shared, is_empty>},
    {"length", member<0, Access::Shared, length>},
    {"overwrite", member<4, Access::Exclusive, overwrite>},
    {"prepend", member<1, Access::Exclusive, add_outside<&Quillet::prepend>>},
    {"prependLeft", member<2, Access::Exclusive, positional_insert<&Quillet::prepend_left>>},
    {"prependRight", member<2, Access::Exclusive, positional_insert<&Quillet::prepend_right>>},
    {"remove", member<2, Access::Exclusive, remove>},
    {"toSourcemapString", member<1, Access::Shared, to_sourcemap_string, true>},
    {"toSourcemapUrl", member<1, Access::Shared, to_sourcemap_url, true>},
    {"toString", member<0, Access::Shared, to_string>},
    {"trim", member<1, Access::Exclusive, trim_with_pattern<&Quillet::trim>>},
    {"trimEnd", member<1, Access::Exclusive, trim_with_pattern<&Quillet::trim_end>>},
    {"trimLines", member<0, Access::Exclusive, trim_lines>},
    {"trimStart", member<1, Access::Exclusive, trim_with_pattern<&Quillet::trim_start>>},
};

constexpr std::string_view kClassName = "Quillet";

// The methods go on the prototype after the class is made, not through napi_define_class: the
// host gives class methods a receiver check of its own that throws a bare TypeError before our
// callback runs, while every member must report a foreign receiver with its own message and code.
// Every callback gets the environment's state as its data.
napi_status define_class(napi_env env, Environment* environment, napi_value* constructor) {
  napi_status status = napi_define_class(env, kClassName.data(), kClassName.size(), construct,
                                         environment, 0, nullptr, constructor);
  if (status != napi_ok) return status;
  // Made as named functions, so that each method's `name` is the member's.
  std::array<napi_property_descriptor, std::size(kMembers)> descriptors{};
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    napi_value method = nullptr;
    status = napi_create_function(env, kMembers[i].name, NAPI_AUTO_LENGTH, kMembers[i].callback,
                                  environment, &method);
    if (status != napi_ok) return status;
    descriptors[i] = {kMembers[i].name, nullptr, nullptr, nullptr, nullptr, method, napi_default,
                      nullptr};
  }
  napi_value prototype = nullptr;
  status = napi_get_named_property(env, *constructor, "prototype", &prototype);
  if (status != napi_ok) return status;
  return napi_define_properties(env, prototype, descriptors.size(), descriptors.data());
}

napi_value register_module(napi_env env, napi_value exports) {
  keep_module_loaded();
  Environment* const environment = Environment::make(env);
  // Should the host refuse, the state lives on with the process: the class may still be made
  // and used, and its callbacks need it.
  napi_set_instance_data(env, environment, Environment::finalize_environment, nullptr);
  napi_value constructor = nullptr;
  napi_status status = define_class(env, environment, &constructor);
  if (status != napi_ok) {
    throw_binding_error(env, binding_failure(status, kRegisterFailed).error());
    return exports;
  }
  napi_ref reference = nullptr;
  if (napi_create_reference(env, constructor, 1, &reference) == napi_ok) {
    environment->keep_class(reference);
  }
  status = napi_set_named_property(env, exports, kClassName.data(), constructor);
  if (status != napi_ok) throw_binding_error(env, binding_failure(status, kRegisterFailed).error());
  return exports;
}

}  // namespace

}  // namespace quillet::binding

// The module's version is declared in module_version.cpp.
EXTERN_C_START
NAPI_MODULE_EXPORT napi_value NAPI_MODULE_INITIALIZER(napi_env env, napi_value exports) {
  return quillet::binding::register_module(env, exports);
}
EXTERN_C_END
