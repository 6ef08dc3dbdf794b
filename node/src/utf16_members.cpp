/*
 * Reads JavaScript arguments, runs one operation of the native engine object on them and turns the
 * outcome into a JavaScript value or a failure that names the call. The handle made by create
 * comes first in the arguments of the functions that work on one text, and the table at the end
 * ties each function to its JavaScript name and argument count. Edits defined here hand their
 * result to edited, which gives no value on success and builds the call text only on failure. The
 * map functions share composed_map, which decides whether the map goes through an input map.
 */
#include "utf16_members.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "arguments.h"
#include "bundle_members.h"
#include "composed_map_json.h"
#include "held_quillet.h"
#include "indentation.h"
#include "input_map.h"
#include "map_pieces.h"
#include "native_function.h"
#include "options.h"
#include "results.h"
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
  // Reading the text also fills positions, so this must come before both are moved into the new
  // object; the table describes exactly this text.
  std::string text = read_owned_text(env, args[0], &positions);
  return make_handle(env, new HeldUtf16Quillet(std::move(text), std::move(positions)));
}

// ----- Edits -----

template <Name name, Result<> (Utf16Quillet::*insert)(std::uint32_t, std::string_view)>
Binding<napi_value> positional_insert(napi_env env, HeldUtf16Quillet& held,
                                      const Arguments<3>& args) {
  // Declared ahead of the read and kept until the edit returns, because the content is only a view
  // and may lie in this space.
  TextSpace space;
  const InsertArguments read = read_insert(env, args, space);
  // The member pointer picks the edit, so one body serves all four positional inserts. The message
  // gives the index alone, as in appendLeft(5), and leaves the inserted content out.
  return edited((held.engine.*insert)(read.index, read.content),
                [&] { return call<name>({std::to_string(read.index)}); });
}

// Shared by overwrite and remove, so both name a refused range the same way, as in remove(1, 9).
template <Name name>
std::string range_call(const RangeArguments& range) {
  return call<name>({std::to_string(range.start), std::to_string(range.end)});
}

// The options are two flags, contentOnly and storeName.
Binding<napi_value> overwrite(napi_env env, HeldUtf16Quillet& held, const Arguments<6>& args) {
  TextSpace space;
  const RangeArguments range = read_range(env, args);
  const std::string_view content = read_text(env, args[3], space);
  // The range takes arguments 1 and 2, the content 3 and the two flags 4 and 5; argument 0 is the
  // handle.
  const OverwriteArguments read{range, content, read_overwrite_options(env, args[4], args[5])};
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
  // An absent pattern and an empty one stay distinct in the message: undefined gives trim(), an
  // empty string gives trim(""). The lambda captures by reference, which holds because edited
  // calls it before this function returns.
  return edited((held.engine.*trim)(pattern),
                [&] { return pattern ? call<name>({quoted(*pattern)}) : call<name>({}); });
}

// ----- Reads -----

Binding<napi_value> length(napi_env env, HeldUtf16Quillet& held, const Arguments<1>&) {
  return create_length(env, held.engine.length());
}

// ----- Maps -----

// The map members take the seven values of read_utf16_map_options after the handle, then the
// input map: the JSON text of the map of the original, or undefined.
using MapArguments = Arguments<9>;

SourceMapOptions map_options(napi_env env, const MapArguments& args) {
  // Shifts the arguments down by one to drop the handle: args[1] becomes values[0] and args[7]
  // becomes values[6]. The input map in args[8] is left for composed_map to read.
  const napi_value values[7] = {args[1], args[2], args[3], args[4], args[5], args[6], args[7]};
  return read_utf16_map_options(env, values);
}

// The map of the edit composed through the input map, or none when no input map was given; an
// input map that does not read fails, naming the call.
template <Name name>
Binding<std::optional<ComposedMap>> composed_map(napi_env env, HeldUtf16Quillet& held,
                                                 const MapArguments& args) {
  // The result has three states callers must tell apart: a failure, success holding nullopt (no
  // input map, so the caller makes the plain map itself), and success holding a composed map.
  if (is_undefined(env, args[8])) return std::nullopt;
  Result<InputMap> input = read_map(read_owned_text(env, args[8]));
  if (!input) {
    // The message names the argument instead of quoting it, as in generateMap(inputMap), since the
    // JSON text may be long.
    return std::unexpected(
        to_utf16_binding_error(call<name>({"inputMap"}), std::move(input.error())));
  }
  return held.engine.bytes().generate_map_through(map_options(env, args), *input);
}

// Each result is made in a statement of its own, as in shared_members.h.
Binding<napi_value> to_sourcemap_string(napi_env env, HeldUtf16Quillet& held,
                                        const MapArguments& args) {
  Binding<std::optional<ComposedMap>> through = composed_map<"toSourcemapString">(env, held, args);
  // Tests only for failure; a missing input map passes this check and is told apart below by the
  // inner optional.
  if (!through) return forward(through);
  std::string json =
      *through ? composed_map_json(std::move(**through))
               : source_map_json(held.engine.bytes().generate_map(map_options(env, args)));
  return create_string(env, std::move(json));
}

// Builds the same JSON as to_sourcemap_string, then wraps it as a URL; a change to how that JSON
// is chosen has to be made in both.
Binding<napi_value> to_sourcemap_url(napi_env env, HeldUtf16Quillet& held,
                                     const MapArguments& args) {
  Binding<std::optional<ComposedMap>> through = composed_map<"toSourcemapUrl">(env, held, args);
  if (!through) return forward(through);
  std::string url = source_map_url(
      *through ? composed_map_json(std::move(**through))
               : source_map_json(held.engine.bytes().generate_map(map_options(env, args))));
  return create_string(env, std::move(url));
}

Binding<napi_value> generate_map(napi_env env, HeldUtf16Quillet& held, const MapArguments& args) {
  Binding<std::optional<ComposedMap>> through = composed_map<"generateMap">(env, held, args);
  if (!through) return forward(through);
  // A composed map is first converted to the type the plain path yields, so both ways out end in
  // create_map_pieces and JavaScript gets one shape.
  if (*through) return create_map_pieces(env, as_source_map(std::move(**through)));
  return create_map_pieces(env, held.engine.bytes().generate_map(map_options(env, args)));
}

// Differs from generate_map in the form handed to create_map_pieces: the numbered map, on the
// composed path as on the plain one.
Binding<napi_value> generate_decoded_map(napi_env env, HeldUtf16Quillet& held,
                                         const MapArguments& args) {
  Binding<std::optional<ComposedMap>> through = composed_map<"generateDecodedMap">(env, held, args);
  if (!through) return forward(through);
  if (*through) return create_map_pieces(env, as_numbered_map(std::move(**through)));
  return create_map_pieces(env, held.engine.bytes().generate_numbered_map(map_options(env, args)));
}

// The data: URL of a map's JSON text, for the map objects' toUrl().
Binding<napi_value> data_url(napi_env env, const Arguments<1>& args) {
  TextSpace space;
  return create_string(env, source_map_url(read_text(env, args[0], space)));
}

// The indentation of a text as indent() guesses it, or '' when no line is indented: the default
// prefix of a bundle's indent is the first source's that has one.
Binding<napi_value> used_indentation(napi_env env, const Arguments<1>& args) {
  TextSpace space;
  const std::optional<std::string> used = quillet::used_indentation(read_text(env, args[0], space));
  // No indentation found is a normal answer, not a failure, so the caller always gets a string and
  // tests it for being empty.
  return create_string(env, used.value_or(std::string()));
}

// The number in each entry must equal the N of the function's Arguments<N>, handle included:
// appendLeft has 3, for handle, index and content. Entries made with native_function directly,
// such as create and dataUrl, have no held object passed to them. A new entry goes in its sorted
// place, a shorter name ahead of those it begins, as trim stands before trimEnd.
constexpr NativeFunction kNativeFunctions[] = {
    member<Utf16, 2, add_outside<Utf16, &Quillet::append>, true>("append"),
    member<Utf16, 3, positional_insert<"appendLeft", &Utf16::append_left>, true>("appendLeft"),
    member<Utf16, 3, positional_insert<"appendRight", &Utf16::append_right>, true>("appendRight"),
    {"bundleGenerateDecodedMap", native_function<10, bundle_generate_decoded_map>},
    {"bundleGenerateMap", native_function<10, bundle_generate_map>},
    {"bundleToString", native_function<3, bundle_to_string>},
    {"create", native_function<1, create>},
    {"dataUrl", native_function<1, data_url>},
    member<Utf16, 9, generate_decoded_map, true>("generateDecodedMap"),
    member<Utf16, 9, generate_map, true>("generateMap"),
    member<Utf16, 1, is_empty<Utf16>>("isEmpty"),
    member<Utf16, 1, length>("length"),
    member<Utf16, 6, overwrite, true>("overwrite"),
    member<Utf16, 2, add_outside<Utf16, &Quillet::prepend>, true>("prepend"),
    member<Utf16, 3, positional_insert<"prependLeft", &Utf16::prepend_left>, true>("prependLeft"),
    member<Utf16, 3, positional_insert<"prependRight", &Utf16::prepend_right>, true>(
        "prependRight"),
    member<Utf16, 3, remove, true>("remove"),
    member<Utf16, 9, to_sourcemap_string, true>("toSourcemapString"),
    member<Utf16, 9, to_sourcemap_url, true>("toSourcemapUrl"),
    member<Utf16, 1, to_string<Utf16>>("toString"),
    member<Utf16, 2, trim_with_pattern<"trim", &Utf16::trim>, true>("trim"),
    member<Utf16, 2, trim_with_pattern<"trimEnd", &Utf16::trim_end>, true>("trimEnd"),
    member<Utf16, 1, trim_lines<Utf16>, true>("trimLines"),
    member<Utf16, 2, trim_with_pattern<"trimStart", &Utf16::trim_start>, true>("trimStart"),
    {"usedIndentation", native_function<1, used_indentation>},
};

}  // namespace

// The span views a constant table with static storage, so callers may keep it without copying.
std::span<const NativeFunction> utf16_native_functions() { return kNativeFunctions; }

}  // namespace quillet::binding
