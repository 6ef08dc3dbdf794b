#include "utf16_chain_members.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arguments.h"
#include "held_quillet.h"
#include "native_function.h"
#include "results.h"
#include "shared_members.h"
#include "utf16_call.h"
#include "utf16_quillet.h"

namespace quillet::binding {

namespace {

using Utf16 = Utf16Quillet;

// The length of an array the class made.
std::uint32_t array_length(napi_env env, napi_value array) {
  std::uint32_t length = 0;
  expect_converted(napi_get_array_length(env, array, &length));
  return length;
}

napi_value element(napi_env env, napi_value array, std::uint32_t index) {
  napi_value value = nullptr;
  expect_converted(napi_get_element(env, array, index, &value));
  return value;
}

Binding<napi_value> has_changed(napi_env env, HeldUtf16Quillet& held, const Arguments<1>&) {
  return create_boolean(env, held.engine.bytes().has_changed());
}

Binding<napi_value> clone(napi_env env, HeldUtf16Quillet& held, const Arguments<1>&) {
  return make_handle(env, new HeldUtf16Quillet(held.engine.clone()));
}

Binding<napi_value> slice(napi_env env, HeldUtf16Quillet& held, const Arguments<3>& args) {
  const RangeArguments read = read_range(env, args);
  Result<std::string> sliced = held.engine.slice(read.start, read.end);
  if (!sliced) {
    return std::unexpected(to_utf16_binding_error(
        call<"slice">({std::to_string(read.start), std::to_string(read.end)}),
        std::move(sliced.error())));
  }
  return create_string(env, std::move(*sliced));
}

Binding<napi_value> move(napi_env env, HeldUtf16Quillet& held, const Arguments<4>& args) {
  const RangeArguments read = read_range(env, args);
  const std::int64_t index = read_i64(env, args[3]);
  return edited(held.engine.move(read.start, read.end, index), [&] {
    return call<"move">(
        {std::to_string(read.start), std::to_string(read.end), std::to_string(index)});
  });
}

// The prefix, or undefined for the original's own; the excluded ranges as one array of numbers,
// start and end of each.
Binding<napi_value> indent(napi_env env, HeldUtf16Quillet& held, const Arguments<3>& args) {
  TextSpace space;
  const std::optional<std::string_view> prefix = read_optional_text(env, args[1], space);
  std::vector<OriginalRange> excluded(array_length(env, args[2]) / 2);
  for (std::uint32_t i = 0; i < excluded.size(); ++i) {
    excluded[i] = {read_i64(env, element(env, args[2], 2 * i)),
                   read_i64(env, element(env, args[2], 2 * i + 1))};
  }
  return edited(held.engine.indent(prefix, excluded), [] { return call<"indent">({}); });
}

// The matches as one array: start, end and content of each. The contents are read into one
// text, so that ten thousand matches take no allocation each.
template <Name name>
Binding<napi_value> replace(napi_env env, HeldUtf16Quillet& held, const Arguments<2>& args) {
  const std::uint32_t count = array_length(env, args[1]) / 3;
  std::vector<Replacement> batch(count);
  std::vector<std::size_t> content_ends(count);
  std::string contents;
  for (std::uint32_t i = 0; i < count; ++i) {
    batch[i].start = read_i64(env, element(env, args[1], 3 * i));
    batch[i].end = read_i64(env, element(env, args[1], 3 * i + 1));
    TextSpace space;
    contents += read_text(env, element(env, args[1], 3 * i + 2), space);
    content_ends[i] = contents.size();
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t from = i == 0 ? 0 : content_ends[i - 1];
    batch[i].content = std::string_view(contents).substr(from, content_ends[i] - from);
  }
  return edited(held.engine.overwrite_all(batch), [] { return call<name>({}); });
}

constexpr NativeFunction kNativeFunctions[] = {
    member<Utf16, 1, clone>("clone"),
    member<Utf16, 1, has_changed>("hasChanged"),
    member<Utf16, 3, indent, true>("indent"),
    member<Utf16, 4, move, true>("move"),
    member<Utf16, 2, replace<"replace">, true>("replace"),
    member<Utf16, 2, replace<"replaceAll">, true>("replaceAll"),
    member<Utf16, 3, slice>("slice"),
};

}  // namespace

std::span<const NativeFunction> utf16_chain_native_functions() { return kNativeFunctions; }

}  // namespace quillet::binding
