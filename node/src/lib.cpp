// The Node binding: the module entry, the class `Quillet` and its members, the conversion of
// arguments and results, and the reading of option objects. Every member follows one road:
// fetch `this` and the declared arguments, find the native object behind `this`, convert the
// arguments in position order, call one engine operation, and return. The first failure on the
// road ends the call through throw_binding_error; failures before the engine leave the object
// untouched.
#include <node_api.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "environment_data.h"
#include "held_quillet.h"
#include "napi_support.h"
#include "quillet.h"
#include "sourcemap.h"
#include "uncloneable.h"
#include "utf8.h"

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

// Marks the objects this module wrapped: napi_unwrap alone would accept another module's
// wrapped object and hand out its memory as a Quillet.
constexpr napi_type_tag kQuilletTypeTag = {0x51a7e1c0d3b2f489ULL, 0x8e6f0a4b2c91d735ULL};

template <typename T>
std::unexpected<BindingError> forward(Binding<T>& failed) {
  return std::unexpected(std::move(failed.error()));
}

// ----- Values -----

// Texts up to kOnePassUnits UTF-16 code units are converted in one pass into a scratch buffer
// sized for the worst case, then copied into a string of their exact size: the copy costs far
// less than the pass that measures the UTF-8 length, above all for strings the host holds in
// UTF-16. Up to kStackUnits the buffer is on the stack. Longer texts (an original, typically)
// are measured first instead, so that converting them never needs three times their size.
constexpr std::size_t kStackUnits = 256;
constexpr std::size_t kOnePassUnits = std::size_t{1} << 16;

// A text arrives whole, sized from the reported length rather than cut at the first NUL, so a
// text holding U+0000 is kept. Node-API always writes valid UTF-8 (lone surrogates become U+FFFD).
Binding<std::string> read_text(napi_env env, napi_value value) {
  // The UTF-16 length comes in constant time; the UTF-8 length would cost a pass over the text.
  std::size_t units = 0;
  napi_status status = napi_get_value_string_utf16(env, value, nullptr, 0, &units);
  if (status != napi_ok) return binding_failure(status, kTextExpected);
  std::size_t length = 0;
  if (units <= kOnePassUnits) {
    // A UTF-16 code unit becomes at most three UTF-8 bytes (a surrogate pair, four for two
    // units); Node-API adds a NUL after what it writes.
    const std::size_t capacity = 3 * units + 1;
    std::array<char, 3 * kStackUnits + 1> stack;
    std::unique_ptr<char[]> heap;
    if (capacity > stack.size()) heap = std::make_unique_for_overwrite<char[]>(capacity);
    char* const buffer = heap ? heap.get() : stack.data();
    status = napi_get_value_string_utf8(env, value, buffer, capacity, &length);
    if (status != napi_ok) return binding_failure(status, kTextExpected);
    return std::string(buffer, length);
  }
  status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status != napi_ok) return binding_failure(status, kTextExpected);
  std::string text;
  // One byte more for the NUL. The size handed to the callback may exceed the one asked for
  // (libstdc++ 12 passes the grown capacity), so the length kept is the one written.
  text.resize_and_overwrite(length + 1, [&](char* data, std::size_t) {
    std::size_t written = 0;
    status = napi_get_value_string_utf8(env, value, data, length + 1, &written);
    return status == napi_ok ? written : 0;
  });
  if (status != napi_ok) return binding_failure(status, kTextExpected);
  return text;
}

Binding<std::uint32_t> read_u32(napi_env env, napi_value value) {
  std::uint32_t number = 0;
  const napi_status status = napi_get_value_uint32(env, value, &number);
  if (status != napi_ok) return binding_failure(status, kU32Expected);
  return number;
}

Binding<std::int64_t> read_i64(napi_env env, napi_value value) {
  std::int64_t number = 0;
  const napi_status status = napi_get_value_int64(env, value, &number);
  if (status != napi_ok) return binding_failure(status, kI64Expected);
  return number;
}

Binding<napi_value> create_string(napi_env env, std::string text) {
  napi_value result = nullptr;
  // ASCII is Latin-1 too, and the host copies Latin-1 bytes straight into a one-byte string
  // where UTF-8 would be decoded character by character. Source code and map texts mostly are.
  const napi_status status =
      utf8::is_ascii(text) ? napi_create_string_latin1(env, text.data(), text.size(), &result)
                           : napi_create_string_utf8(env, text.data(), text.size(), &result);
  // With a valid text the host fails only on its size: past INT_MAX bytes, or past the longest
  // string the engine can hold (about 2^29 UTF-16 code units on 64-bit V8, half that on 32-bit),
  // which no Node-API call tells in advance. The sizes go into the message, so the caller sees
  // why rather than a bare refusal.
  if (status != napi_ok) {
    return binding_failure(
        status, std::string(kStringResultFailed) + ": the text is " + std::to_string(text.size()) +
                    " bytes (" + std::to_string(utf8::utf16_length(text)) +
                    " UTF-16 code units) long, more than a JavaScript string can hold");
  }
  return result;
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

// Undefined and null both mean absent.
Binding<bool> is_absent(napi_env env, napi_value value, std::string_view message) {
  napi_valuetype type = napi_undefined;
  const napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return binding_failure(status, message);
  return type == napi_undefined || type == napi_null;
}

// An ordinary property read: getters, proxies and inherited properties all count, and what they
// throw is what the caller sees.
Binding<std::optional<napi_value>> get_optional_property(napi_env env, napi_value object,
                                                         const char* key) {
  napi_value property = nullptr;
  const napi_status status = napi_get_named_property(env, object, key, &property);
  if (status != napi_ok) {
    return binding_failure(status, std::string("Failed to get property with field `") + key + "`");
  }
  Binding<bool> absent = is_absent(env, property, "");
  if (!absent) return forward(absent);
  if (*absent) return std::nullopt;
  return property;
}

Binding<std::optional<std::string>> get_optional_text_property(napi_env env, napi_value object,
                                                               const char* key) {
  Binding<std::optional<napi_value>> property = get_optional_property(env, object, key);
  if (!property) return forward(property);
  if (!*property) return std::nullopt;
  Binding<std::string> text = read_text(env, **property);
  if (!text) return forward(text);
  return std::move(*text);
}

Binding<std::optional<bool>> get_optional_bool_property(napi_env env, napi_value object,
                                                        const char* key) {
  Binding<std::optional<napi_value>> property = get_optional_property(env, object, key);
  if (!property) return forward(property);
  if (!*property) return std::nullopt;
  bool flag = false;
  const napi_status status = napi_get_value_bool(env, **property, &flag);
  if (status != napi_ok) return binding_failure(status, kBooleanExpected);
  return flag;
}

// A flag that must be present whenever its options object is given.
Binding<bool> get_required_bool_property(napi_env env, napi_value object, const char* key) {
  Binding<std::optional<bool>> flag = get_optional_bool_property(env, object, key);
  if (!flag) return forward(flag);
  if (!*flag) return binding_failure(napi_invalid_arg, std::string("Field ") + key + " should exist");
  return **flag;
}

// Keys are read in a fixed order and the first failure stops the reading, so later getters
// never run. Primitives are read through their wrapper objects and so fail on includeContent.
Binding<std::optional<SourceMapOptions>> read_source_map_options(napi_env env, napi_value value) {
  Binding<bool> absent = is_absent(env, value, kOptionalExpected);
  if (!absent) return forward(absent);
  if (*absent) return std::nullopt;
  SourceMapOptions options;
  const std::pair<const char*, std::optional<std::string>*> texts[] = {
      {"file", &options.file}, {"sourceRoot", &options.source_root}, {"source", &options.source}};
  for (const auto& [key, field] : texts) {
    Binding<std::optional<std::string>> text = get_optional_text_property(env, value, key);
    if (!text) return forward(text);
    *field = std::move(*text);
  }
  const std::pair<const char*, bool*> flags[] = {{"includeContent", &options.include_content},
                                                 {"hires", &options.hires}};
  for (const auto& [key, field] : flags) {
    Binding<bool> flag = get_required_bool_property(env, value, key);
    if (!flag) return forward(flag);
    *field = *flag;
  }
  return options;
}

// The argument is read without a type test: undefined or null fail on the property read.
Binding<OverwriteOptions> read_overwrite_options(napi_env env, napi_value value) {
  Binding<bool> content_only = get_required_bool_property(env, value, "contentOnly");
  if (!content_only) return forward(content_only);
  return OverwriteOptions{*content_only};
}

Binding<std::optional<std::string>> read_optional_text(napi_env env, napi_value value) {
  Binding<bool> absent = is_absent(env, value, kOptionalExpected);
  if (!absent) return forward(absent);
  if (*absent) return std::nullopt;
  Binding<std::string> text = read_text(env, value);
  if (!text) return forward(text);
  return std::move(*text);
}

// ----- Receivers and the member road -----

// Members that change the object and members that only read it report a foreign receiver with
// different messages.
enum class Access { Exclusive, Shared };

Binding<HeldQuillet*> unwrap(napi_env env, napi_value self, Access access) {
  const std::string_view message = access == Access::Exclusive ? kUnwrapExclusive : kUnwrapShared;
  napi_valuetype type = napi_undefined;
  napi_status status = napi_typeof(env, self, &type);
  if (status != napi_ok) return binding_failure(status, message);
  // Only objects can carry our tag; testing first keeps the tag check from converting a
  // primitive receiver, which throws for undefined and null.
  if (type != napi_object) return binding_failure(napi_invalid_arg, message);
  bool tagged = false;
  status = napi_check_object_type_tag(env, self, &kQuilletTypeTag, &tagged);
  if (status != napi_ok) return binding_failure(status, message);
  if (!tagged) return binding_failure(napi_invalid_arg, message);
  void* object = nullptr;
  status = napi_unwrap(env, self, &object);
  if (status != napi_ok) return binding_failure(status, message);
  return static_cast<HeldQuillet*>(object);
}

template <std::size_t Count>
struct Call {
  napi_env env;
  napi_value self;
  std::array<napi_value, Count> args;
  Quillet& object;
};

template <std::size_t Count>
using MemberBody = Binding<napi_value> (*)(const Call<Count>&);

// Undefined fills the arguments a caller left out; extra arguments are not seen.
template <std::size_t Count>
Binding<std::pair<napi_value, std::array<napi_value, Count>>> fetch_arguments(napi_env env,
                                                                               napi_callback_info info) {
  std::array<napi_value, Count> args{};
  std::size_t count = Count;
  napi_value self = nullptr;
  const napi_status status = napi_get_cb_info(env, info, &count, args.data(), &self, nullptr);
  if (status != napi_ok) return binding_failure(status, kCallInfoFailed);
  return std::pair{self, args};
}

template <std::size_t Count, Access access, MemberBody<Count> body>
napi_value member(napi_env env, napi_callback_info info) {
  Binding<napi_value> result = [&]() -> Binding<napi_value> {
    auto fetched = fetch_arguments<Count>(env, info);
    if (!fetched) return forward(fetched);
    Binding<HeldQuillet*> held = unwrap(env, fetched->first, access);
    if (!held) return forward(held);
    Binding<napi_value> done =
        body(Call<Count>{env, fetched->first, fetched->second, (*held)->engine});
    // Failed edits may have split chunks, so they are counted too.
    if constexpr (access == Access::Exclusive) report_held_bytes(env, **held);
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
  Binding<std::string> content = read_text(call.env, call.args[0]);
  if (!content) return forward(content);
  (call.object.*add)(*content);
  return call.self;
}

template <Result<> (Quillet::*insert)(std::uint32_t, std::string_view)>
Binding<napi_value> positional_insert(const Call<2>& call) {
  Binding<std::uint32_t> index = read_u32(call.env, call.args[0]);
  if (!index) return forward(index);
  Binding<std::string> content = read_text(call.env, call.args[1]);
  if (!content) return forward(content);
  return self_or_failure(call, (call.object.*insert)(*index, *content));
}

Binding<napi_value> overwrite(const Call<4>& call) {
  Binding<std::int64_t> start = read_i64(call.env, call.args[0]);
  if (!start) return forward(start);
  Binding<std::int64_t> end = read_i64(call.env, call.args[1]);
  if (!end) return forward(end);
  Binding<std::string> content = read_text(call.env, call.args[2]);
  if (!content) return forward(content);
  Binding<OverwriteOptions> options = read_overwrite_options(call.env, call.args[3]);
  if (!options) return forward(options);
  return self_or_failure(call, call.object.overwrite(*start, *end, *content, *options));
}

Binding<napi_value> remove(const Call<2>& call) {
  Binding<std::int64_t> start = read_i64(call.env, call.args[0]);
  if (!start) return forward(start);
  Binding<std::int64_t> end = read_i64(call.env, call.args[1]);
  if (!end) return forward(end);
  return self_or_failure(call, call.object.remove(*start, *end));
}

template <Result<> (Quillet::*trim)(std::optional<std::string_view>)>
Binding<napi_value> trim_with_pattern(const Call<1>& call) {
  Binding<std::optional<std::string>> pattern = read_optional_text(call.env, call.args[0]);
  if (!pattern) return forward(pattern);
  return self_or_failure(call, (call.object.*trim)(*pattern));
}

Binding<napi_value> trim_lines(const Call<0>& call) {
  return self_or_failure(call, call.object.trim_lines());
}

Binding<napi_value> generate_map(const Call<0>& call) { return create_undefined(call.env); }

// The default record stands in for an absent options argument.
Binding<SourceMapOptions> source_map_options(const Call<1>& call) {
  Binding<std::optional<SourceMapOptions>> options =
      read_source_map_options(call.env, call.args[0]);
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
  return create_string(call.env, std::move(json));
}

Binding<napi_value> to_sourcemap_url(const Call<1>& call) {
  Binding<SourceMapOptions> options = source_map_options(call);
  if (!options) return forward(options);
  std::string url = source_map_url(source_map_json(call.object.generate_map(std::move(*options))));
  return create_string(call.env, std::move(url));
}

Binding<napi_value> generate_decoded_map(const Call<1>& call) {
  Binding<SourceMapOptions> options = source_map_options(call);
  if (!options) return forward(options);
  std::string json = decoded_map_json(call.object.generate_decoded_map(std::move(*options)));
  return create_string(call.env, std::move(json));
}

Binding<napi_value> is_empty(const Call<0>& call) {
  return create_boolean(call.env, call.object.is_empty());
}

Binding<napi_value> length(const Call<0>& call) {
  return create_length(call.env, call.object.length());
}

Binding<napi_value> to_string(const Call<0>& call) {
  return create_string(call.env, call.object.render());
}

// ----- Construction and the class -----

napi_value construct(napi_env env, napi_callback_info info) {
  Binding<napi_value> result = [&]() -> Binding<napi_value> {
    auto fetched = fetch_arguments<1>(env, info);
    if (!fetched) return forward(fetched);
    // Called without `new`, `this` would be the caller's receiver (even the global object).
    napi_value new_target = nullptr;
    const napi_status target_status = napi_get_new_target(env, info, &new_target);
    if (target_status != napi_ok) return binding_failure(target_status, kCallInfoFailed);
    if (new_target == nullptr) return binding_failure(napi_invalid_arg, kCalledWithoutNew);
    Binding<std::string> text = read_text(env, fetched->second[0]);
    if (!text) return forward(text);
    napi_value self = fetched->first;
    auto* held = new HeldQuillet(std::move(*text));
    napi_status status = napi_wrap(env, self, held, finalize_held_quillet, nullptr, nullptr);
    if (status != napi_ok) {
      delete held;
      return binding_failure(status, kConstructorFailed);
    }
    // Once wrapped, the finalizer owns the object whatever happens next.
    status = napi_type_tag_object(env, self, &kQuilletTypeTag);
    if (status != napi_ok) return binding_failure(status, kConstructorFailed);
    report_held_bytes(env, *held);
    refuse_cloning(env, self);
    return self;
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
    {"generateDecodedMap", member<1, Access::Shared, generate_decoded_map>},
    {"generateMap", member<0, Access::Shared, generate_map>},
    {"isEmpty", member<0, Access::Shared, is_empty>},
    {"length", member<0, Access::Shared, length>},
    {"overwrite", member<4, Access::Exclusive, overwrite>},
    {"prepend", member<1, Access::Exclusive, add_outside<&Quillet::prepend>>},
    {"prependLeft", member<2, Access::Exclusive, positional_insert<&Quillet::prepend_left>>},
    {"prependRight", member<2, Access::Exclusive, positional_insert<&Quillet::prepend_right>>},
    {"remove", member<2, Access::Exclusive, remove>},
    {"toSourcemapString", member<1, Access::Shared, to_sourcemap_string>},
    {"toSourcemapUrl", member<1, Access::Shared, to_sourcemap_url>},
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
napi_status define_class(napi_env env, napi_value* constructor) {
  napi_status status = napi_define_class(env, kClassName.data(), kClassName.size(), construct,
                                         nullptr, 0, nullptr, constructor);
  if (status != napi_ok) return status;
  // Made as named functions, so that each method's `name` is the member's.
  std::array<napi_property_descriptor, std::size(kMembers)> descriptors{};
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    napi_value method = nullptr;
    status = napi_create_function(env, kMembers[i].name, NAPI_AUTO_LENGTH, kMembers[i].callback,
                                  nullptr, &method);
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
  napi_value constructor = nullptr;
  napi_status status = define_class(env, &constructor);
  if (status != napi_ok) {
    throw_binding_error(env, binding_failure(status, kRegisterFailed).error());
    return exports;
  }
  auto* data = new EnvironmentData{nullptr, find_mark_uncloneable(env)};
  napi_create_reference(env, constructor, 1, &data->class_reference);
  if (napi_set_instance_data(env, data, delete_environment_data, nullptr) != napi_ok) {
    delete_environment_data(env, data, nullptr);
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
