/*
 * Connects the names JavaScript calls to the operations of one native Quillet object. A call reads
 * its arguments, runs one engine operation on the object held behind the handle, and turns the
 * outcome into a Binding, which carries either a value or an error. Edits pass their result
 * through edited, while reads make a JavaScript value. The operations written as templates over
 * the engine type are instantiated here with Quillet.
 */
#include "members.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "arguments.h"
#include "held_quillet.h"
#include "native_function.h"
#include "options.h"
#include "quillet.h"
#include "registration.h"
#include "shared_members.h"

namespace quillet::binding {

namespace {

// An edit's result: undefined (no value) on success.
Binding<napi_value> edited(Result<> done) {
  if (!done) return std::unexpected(to_binding_error(std::move(done.error())));
  // A null napi_value still counts as success: the Binding holds it as its value, so callers must
  // test the Binding and not the handle.
  return nullptr;
}

using Bytes = Quillet;

// ----- Construction -----

Binding<napi_value> create(napi_env env, const Arguments<1>& args) {
  std::string text = read_owned_text(env, args[0]);
  // Nothing here deletes the object after this call; from here on it belongs to the handle.
  return make_handle(env, new HeldQuillet(std::move(text)));
}

// ----- Edits -----

template <Result<> (Quillet::*insert)(std::uint32_t, std::string_view)>
Binding<napi_value> positional_insert(napi_env env, HeldQuillet& held, const Arguments<3>& args) {
  // The engine takes the content as a string_view, which owns nothing, so the space given to the
  // reader has to live until the engine call returns.
  TextSpace space;
  const InsertArguments read = read_insert(env, args, space);
  return edited((held.engine.*insert)(read.index, read.content));
}

Binding<napi_value> overwrite(napi_env env, HeldQuillet& held, const Arguments<5>& args) {
  TextSpace space;
  const OverwriteArguments read = read_overwrite(env, args, space);
  return edited(
      held.engine.overwrite(read.range.start, read.range.end, read.content, read.options));
}

Binding<napi_value> remove(napi_env env, HeldQuillet& held, const Arguments<3>& args) {
  const RangeArguments read = read_range(env, args);
  return edited(held.engine.remove(read.start, read.end));
}

// The pattern is a string, or undefined for the default one.
template <Result<> (Quillet::*trim)(std::optional<std::string_view>)>
Binding<napi_value> trim_with_pattern(napi_env env, HeldQuillet& held, const Arguments<2>& args) {
  TextSpace space;
  // Index 0 is the handle, already resolved to held, so the pattern is at index 1.
  return edited((held.engine.*trim)(read_optional_text(env, args[1], space)));
}

// ----- Reads -----

Binding<napi_value> length(napi_env env, HeldQuillet& held, const Arguments<1>&) {
  return create_length(env, held.engine.length());
}

// The number in each entry counts the handle too and must equal the N of the function's Arguments:
// appendLeft has 3, for the handle, the index and the content. create stands apart from member
// because no handle exists before it runs. A new entry must keep the byte order of the names, as
// in trim, trimEnd, trimLines, trimStart.
constexpr NativeFunction kNativeFunctions[] = {
    member<Bytes, 2, add_outside<Bytes, &Quillet::append>, true>("append"),
    member<Bytes, 3, positional_insert<&Quillet::append_left>, true>("appendLeft"),
    member<Bytes, 3, positional_insert<&Quillet::append_right>, true>("appendRight"),
    {"create", native_function<1, create>},
    member<Bytes, 6, generate_decoded_map<Bytes>, true>("generateDecodedMap"),
    member<Bytes, 1, is_empty<Bytes>>("isEmpty"),
    member<Bytes, 1, length>("length"),
    member<Bytes, 5, overwrite, true>("overwrite"),
    member<Bytes, 2, add_outside<Bytes, &Quillet::prepend>, true>("prepend"),
    member<Bytes, 3, positional_insert<&Quillet::prepend_left>, true>("prependLeft"),
    member<Bytes, 3, positional_insert<&Quillet::prepend_right>, true>("prependRight"),
    member<Bytes, 3, remove, true>("remove"),
    member<Bytes, 6, to_sourcemap_string<Bytes>, true>("toSourcemapString"),
    member<Bytes, 6, to_sourcemap_url<Bytes>, true>("toSourcemapUrl"),
    member<Bytes, 1, to_string<Bytes>>("toString"),
    member<Bytes, 2, trim_with_pattern<&Quillet::trim>, true>("trim"),
    member<Bytes, 2, trim_with_pattern<&Quillet::trim_end>, true>("trimEnd"),
    member<Bytes, 1, trim_lines<Bytes>, true>("trimLines"),
    member<Bytes, 2, trim_with_pattern<&Quillet::trim_start>, true>("trimStart"),
};

}  // namespace

std::span<const NativeFunction> native_functions() { return kNativeFunctions; }

}  // namespace quillet::binding
