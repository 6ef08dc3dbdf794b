#include "utf16_members.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "arguments.h"
#include "composed_map_json.h"
#include "held_quillet.h"
#include "input_map.h"
#include "native_function.h"
#include "options.h"
#include "shared_members.h"
#include "sourcemap.h"
#include "utf16_call.h"
#include "utf16_positions.h"
#include "utf16_quillet.h"

namespace quillet::binding {

namespace {

using Utf16 = Utf16Quillet;

// A pattern as the message shows it: quoted, its quotes and backslashes escaped.
std::string quoted(std::string_view pattern) {
  std::string text = "\"";
  for (const char c : pattern) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + '"';
}

// ----- Construction -----

Binding<napi_value> create(napi_env env, const Arguments<1>& args) {
  Utf16Positions positions;
  std::string text = read_owned_text(env, args[0], &positions);
  return make_handle(env, new HeldUtf16Quillet(std::move(text), std::move(positions)));
}

// ----- Edits -----

template <Name name, Result<> (Utf16Quillet::*insert)(std::uint32_t, std::string_view)>
Binding<napi_value> positional_insert(napi_env env, HeldUtf16Quillet& held,
                                      const Arguments<3>& args) {
  TextSpace space;
  const InsertArguments read = read_insert(env, args, space);
  return edited((held.engine.*insert)(read.index, read.content),
                [&] { return call<name>({std::to_string(read.index)}); });
}

template <Name name>
std::string range_call(const RangeArguments& range) {
  return call<name>({std::to_string(range.start), std::to_string(range.end)});
}

Binding<napi_value> overwrite(napi_env env, HeldUtf16Quillet& held, const Arguments<5>& args) {
  TextSpace space;
  const OverwriteArguments read = read_overwrite(env, args, space);
  return edited(held.engine.overwrite(read.range.start, read.range.end, read.content, read.options),
                [&] { return range_call<"overwrite">(read.range); });
}

Binding<napi_value> remove(napi_env env, HeldUtf16Quillet& held, const Arguments<3>& args) {
  const RangeArguments read = read_range(env, args);
  return edited(held.engine.remove(read.start, read.end),
                [&] { return range_call<"remove">(read); });
}

// The pattern is a string, or undefined for the default one.
template <Name name, Result<> (Utf16Quillet::*trim)(std::optional<std::string_view>)>
Binding<napi_value> trim_with_pattern(napi_env env, HeldUtf16Quillet& held,
                                      const Arguments<2>& args) {
  TextSpace space;
  const std::optional<std::string_view> pattern = read_optional_text(env, args[1], space);
  return edited((held.engine.*trim)(pattern),
                [&] { return pattern ? call<name>({quoted(*pattern)}) : call<name>({}); });
}

// ----- Maps -----

// A map member: the edit's own map (shared_members.h) when `inputMap`, the last argument, is
// undefined; otherwise the map composed through the input map, whose JSON text it is.
template <Name name, std::string (*write)(ComposedMap),
          Binding<napi_value> (*own)(napi_env, HeldUtf16Quillet&, const Arguments<6>&)>
Binding<napi_value> map_through(napi_env env, HeldUtf16Quillet& held, const Arguments<7>& args) {
  Arguments<6> own_args;
  std::copy_n(args.begin(), own_args.size(), own_args.begin());
  if (is_undefined(env, args[6])) return own(env, held, own_args);
  Result<InputMap> input = read_map(read_owned_text(env, args[6]));
  if (!input) {
    return std::unexpected(
        to_utf16_binding_error(call<name>({"inputMap"}), std::move(input.error())));
  }
  std::string text =
      write(held.engine.bytes().generate_map_through(map_options(env, own_args), *input));
  return create_string(env, std::move(text));
}

std::string composed_map_url(ComposedMap map) {
  return source_map_url(composed_map_json(std::move(map)));
}

// ----- Reads -----

Binding<napi_value> length(napi_env env, HeldUtf16Quillet& held, const Arguments<1>&) {
  return create_length(env, held.engine.length());
}

constexpr NativeFunction kNativeFunctions[] = {
    member<Utf16, 2, add_outside<Utf16, &Quillet::append>, true>("append"),
    member<Utf16, 3, positional_insert<"appendLeft", &Utf16::append_left>, true>("appendLeft"),
    member<Utf16, 3, positional_insert<"appendRight", &Utf16::append_right>, true>("appendRight"),
    {"create", native_function<1, create>},
    member<
        Utf16, 7,
        map_through<"generateDecodedMap", composed_decoded_map_json, generate_decoded_map<Utf16>>,
        true>("generateDecodedMap"),
    member<Utf16, 1, is_empty<Utf16>>("isEmpty"),
    member<Utf16, 1, length>("length"),
    member<Utf16, 5, overwrite, true>("overwrite"),
    member<Utf16, 2, add_outside<Utf16, &Quillet::prepend>, true>("prepend"),
    member<Utf16, 3, positional_insert<"prependLeft", &Utf16::prepend_left>, true>("prependLeft"),
    member<Utf16, 3, positional_insert<"prependRight", &Utf16::prepend_right>, true>(
        "prependRight"),
    member<Utf16, 3, remove, true>("remove"),
    member<Utf16, 7,
           map_through<"toSourcemapString", composed_map_json, to_sourcemap_string<Utf16>>, true>(
        "toSourcemapString"),
    member<Utf16, 7, map_through<"toSourcemapUrl", composed_map_url, to_sourcemap_url<Utf16>>,
           true>("toSourcemapUrl"),
    member<Utf16, 1, to_string<Utf16>>("toString"),
    member<Utf16, 2, trim_with_pattern<"trim", &Utf16::trim>, true>("trim"),
    member<Utf16, 2, trim_with_pattern<"trimEnd", &Utf16::trim_end>, true>("trimEnd"),
    member<Utf16, 1, trim_lines<Utf16>, true>("trimLines"),
    member<Utf16, 2, trim_with_pattern<"trimStart", &Utf16::trim_start>, true>("trimStart"),
};

}  // namespace

std::span<const NativeFunction> utf16_native_functions() { return kNativeFunctions; }

}  // namespace quillet::binding
