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
#include "utf8.h"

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
// start and end of each; whether the text starts a line (always, for the class; a bundle tells
// it for each source).
Binding<napi_value> indent(napi_env env, HeldUtf16Quillet& held, const Arguments<4>& args) {
  TextSpace space;
  const std::optional<std::string_view> prefix = read_optional_text(env, args[1], space);
  std::vector<OriginalRange> excluded(array_length(env, args[2]) / 2);
  for (std::uint32_t i = 0; i < excluded.size(); ++i) {
    excluded[i] = {read_i64(env, element(env, args[2], 2 * i)),
                   read_i64(env, element(env, args[2], 2 * i + 1))};
  }
  const bool at_line_start = read_bool(env, args[3]);
  return edited(held.engine.indent(prefix, excluded, at_line_start),
                [] { return call<"indent">({}); });
}

// The code units of a string the class made.
std::u16string read_units(napi_env env, napi_value value) {
  std::size_t length = 0;
  expect_converted(napi_get_value_string_utf16(env, value, nullptr, 0, &length));
  // One unit more for the NUL the host writes.
  std::u16string units(length + 1, u'\0');
  expect_converted(napi_get_value_string_utf16(env, value, units.data(), units.size(), &length));
  units.resize(length);
  return units;
}

// The matches as lib/replace.js packs them: start, end and content length (UTF-16 code units) of
// each, every number two code units of `positions`, and the contents joined, read as one UTF-8
// text and cut at the lengths. A lone surrogate takes one code unit and three bytes (U+FFFD),
// as in the conversion of each content alone: the class makes sure no two contents join into a
// pair.
template <Name name>
Binding<napi_value> replace(napi_env env, HeldUtf16Quillet& held, const Arguments<3>& args) {
  const std::u16string positions = read_units(env, args[1]);
  TextSpace space;
  const std::string_view contents = read_text(env, args[2], space);
  const auto number = [&](std::size_t at) {
    return (std::int64_t{positions[at]} << 16) | std::int64_t{positions[at + 1]};
  };
  std::vector<Replacement> batch(positions.size() / 6);
  std::size_t from = 0;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    std::uint64_t units = static_cast<std::uint64_t>(number(6 * i + 4));
    std::size_t to = from;
    for (; units > 0 && to < contents.size();
         to += utf8::sequence_length(static_cast<unsigned char>(contents[to]))) {
      units -= utf8::utf16_units(utf8::sequence_length(static_cast<unsigned char>(contents[to])));
    }
    batch[i] = {number(6 * i), number(6 * i + 2), contents.substr(from, to - from)};
    from = to;
  }
  return edited(held.engine.overwrite_all(batch), [] { return call<name>({}); });
}

constexpr NativeFunction kNativeFunctions[] = {
    member<Utf16, 1, clone>("clone"),
    member<Utf16, 1, has_changed>("hasChanged"),
    member<Utf16, 4, indent, true>("indent"),
    member<Utf16, 4, move, true>("move"),
    member<Utf16, 3, replace<"replace">, true>("replace"),
    member<Utf16, 3, replace<"replaceAll">, true>("replaceAll"),
    member<Utf16, 3, slice>("slice"),
};

}  // namespace

std::span<const NativeFunction> utf16_chain_native_functions() { return kNativeFunctions; }

}  // namespace quillet::binding
