// The floors of the member benchmarks. `functions` are what the class's members stand on: native
// functions that do nothing with the arguments they get (bench/floor/floor.js calls them from
// JavaScript methods shaped like the members); `nothing` returns undefined, `string` a string of
// the 19 bytes of the members benchmark's text, `handle` an external as the constructor's.
// `Floor` is the floor of a member as a native method: a class made as the binding made
// `Quillet` before its class was JavaScript (the same Node-API version, the methods put on the
// prototype after the class is made, each instance wrapping a native object), whose methods do
// no more than the host's share of such a member call. Every method but `string` returns
// `this`; none looks at a status: the benchmark calls them rightly.
#include <node_api.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

struct Native {};

constexpr napi_type_tag kFloorTypeTag = {0x6f1c3a9d2b7e4508ULL, 0xc2d94e17a8b3f650ULL};

// Room for a short text in UTF-8 and its NUL.
constexpr std::size_t kTextBytes = 64;

template <std::size_t Count>
struct Fetched {
  napi_value self = nullptr;
  std::array<napi_value, Count> args{};
};

template <std::size_t Count>
Fetched<Count> fetch(napi_env env, napi_callback_info info) {
  Fetched<Count> fetched;
  std::size_t count = Count;
  napi_get_cb_info(env, info, &count, fetched.args.data(), &fetched.self, nullptr);
  return fetched;
}

void unwrap(napi_env env, napi_value self) {
  void* native = nullptr;
  napi_unwrap(env, self, &native);
}

// The call alone: no Node-API call at all.
napi_value nothing(napi_env, napi_callback_info) { return nullptr; }

// napi_get_cb_info for `this`, then napi_unwrap.
napi_value unwrap_only(napi_env env, napi_callback_info info) {
  const Fetched<0> fetched = fetch<0>(env, info);
  unwrap(env, fetched.self);
  return fetched.self;
}

// A receiver check by type tag, the dearer sound check that the binding's set of live instances
// is measured against: napi_typeof, the type-tag check, then napi_unwrap.
napi_value tagged_unwrap(napi_env env, napi_callback_info info) {
  const Fetched<0> fetched = fetch<0>(env, info);
  napi_valuetype type = napi_undefined;
  napi_typeof(env, fetched.self, &type);
  bool tagged = false;
  napi_check_object_type_tag(env, fetched.self, &kFloorTypeTag, &tagged);
  unwrap(env, fetched.self);
  return fetched.self;
}

// unwrap_only, then a new string of the 19 bytes of the members benchmark's text, made with
// napi_create_string_latin1 and returned.
napi_value string(napi_env env, napi_callback_info info) {
  const Fetched<0> fetched = fetch<0>(env, info);
  unwrap(env, fetched.self);
  constexpr std::string_view kText = "const answer = 42;\n";
  napi_value result = nullptr;
  napi_create_string_latin1(env, kText.data(), kText.size(), &result);
  return result;
}

void read_text(napi_env env, napi_value text) {
  std::array<char, kTextBytes> bytes;
  std::size_t length = 0;
  napi_get_value_string_utf8(env, text, bytes.data(), bytes.size(), &length);
}

void read_number_and_text(napi_env env, napi_value number, napi_value text) {
  std::uint32_t index = 0;
  napi_get_value_uint32(env, number, &index);
  read_text(env, text);
}

// unwrap_only, then napi_get_value_string_utf8 of the argument into a buffer on the stack, in
// one call.
napi_value text(napi_env env, napi_callback_info info) {
  const Fetched<1> fetched = fetch<1>(env, info);
  unwrap(env, fetched.self);
  read_text(env, fetched.args[0]);
  return fetched.self;
}

// unwrap_only, then napi_get_value_int64 of both arguments.
napi_value two_numbers(napi_env env, napi_callback_info info) {
  const Fetched<2> fetched = fetch<2>(env, info);
  unwrap(env, fetched.self);
  std::int64_t start = 0;
  std::int64_t end = 0;
  napi_get_value_int64(env, fetched.args[0], &start);
  napi_get_value_int64(env, fetched.args[1], &end);
  return fetched.self;
}

// unwrap_only, then napi_get_value_uint32 of the first argument and the text of the second as
// above.
napi_value number_text(napi_env env, napi_callback_info info) {
  const Fetched<2> fetched = fetch<2>(env, info);
  unwrap(env, fetched.self);
  read_number_and_text(env, fetched.args[0], fetched.args[1]);
  return fetched.self;
}

// number_text, then napi_get_named_property of `contentOnly` on the third argument and
// napi_get_value_bool of what it holds.
napi_value number_text_option(napi_env env, napi_callback_info info) {
  const Fetched<3> fetched = fetch<3>(env, info);
  unwrap(env, fetched.self);
  read_number_and_text(env, fetched.args[0], fetched.args[1]);
  napi_value property = nullptr;
  napi_get_named_property(env, fetched.args[2], "contentOnly", &property);
  bool flag = false;
  napi_get_value_bool(env, property, &flag);
  return fetched.self;
}

void finalize(napi_env, void* native, void*) { delete static_cast<Native*>(native); }

// The text of the argument as in `text`, then napi_wrap of a new native object.
napi_value construct(napi_env env, napi_callback_info info) {
  const Fetched<1> fetched = fetch<1>(env, info);
  read_text(env, fetched.args[0]);
  napi_wrap(env, fetched.self, new Native, finalize, nullptr, nullptr);
  return fetched.self;
}

// Set-up for taggedUnwrap: tags the instance, as a check by type tag needs of every instance.
napi_value tag(napi_env env, napi_callback_info info) {
  const Fetched<0> fetched = fetch<0>(env, info);
  napi_type_tag_object(env, fetched.self, &kFloorTypeTag);
  return fetched.self;
}

// The native functions under floor.js's methods.
napi_value string_result(napi_env env, napi_callback_info) {
  constexpr std::string_view kText = "const answer = 42;\n";
  napi_value result = nullptr;
  napi_create_string_latin1(env, kText.data(), kText.size(), &result);
  return result;
}

void finalize_handle(napi_env, void* native, void*) { delete static_cast<Native*>(native); }

napi_value handle(napi_env env, napi_callback_info) {
  napi_value result = nullptr;
  napi_create_external(env, new Native, finalize_handle, nullptr, &result);
  return result;
}

struct Method {
  const char* name;
  napi_callback callback;
};

constexpr Method kFunctions[] = {
    {"nothing", nothing},
    {"string", string_result},
    {"handle", handle},
};

constexpr Method kMethods[] = {
    {"nothing", nothing},
    {"unwrap", unwrap_only},
    {"tag", tag},
    {"taggedUnwrap", tagged_unwrap},
    {"string", string},
    {"text", text},
    {"numberText", number_text},
    {"twoNumbers", two_numbers},
    {"numberTextOption", number_text_option},
};

}  // namespace

NAPI_MODULE_INIT() {
  napi_value constructor = nullptr;
  napi_define_class(env, "Floor", NAPI_AUTO_LENGTH, construct, nullptr, 0, nullptr, &constructor);
  std::array<napi_property_descriptor, std::size(kMethods)> descriptors{};
  for (std::size_t i = 0; i < std::size(kMethods); ++i) {
    napi_value method = nullptr;
    napi_create_function(env, kMethods[i].name, NAPI_AUTO_LENGTH, kMethods[i].callback, nullptr,
                         &method);
    descriptors[i] = {kMethods[i].name, nullptr, nullptr,      nullptr,
                      nullptr,          method,  napi_default, nullptr};
  }
  napi_value prototype = nullptr;
  napi_get_named_property(env, constructor, "prototype", &prototype);
  napi_define_properties(env, prototype, descriptors.size(), descriptors.data());
  napi_set_named_property(env, exports, "Floor", constructor);
  napi_value functions = nullptr;
  napi_create_object(env, &functions);
  for (const Method& function : kFunctions) {
    napi_value made = nullptr;
    napi_create_function(env, function.name, NAPI_AUTO_LENGTH, function.callback, nullptr, &made);
    napi_set_named_property(env, functions, function.name, made);
  }
  napi_set_named_property(env, exports, "functions", functions);
  return exports;
}
