#include "members.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "arguments.h"
#include "call_guard.h"
#include "held_quillet.h"
#include "options.h"
#include "quillet.h"
#include "results.h"
#include "sourcemap.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kCallInfoFailed = "Failed to initialize napi function call.";
constexpr std::string_view kConstructorFailed = "Failed to initialize class `constructor`";

template <typename T>
std::unexpected<BindingError> forward(Binding<T>& failed) {
  return std::unexpected(std::move(failed.error()));
}

// An edit's result: undefined (no value) on success.
Binding<napi_value> edited(Result<> done) {
  if (!done) return std::unexpected(to_binding_error(std::move(done.error())));
  return nullptr;
}

template <std::size_t Count>
using Arguments = std::array<napi_value, Count>;

// The road of every native function: the arguments (undefined where the caller gave fewer), the
// body, and its failure made a value. Nothing is thrown.
template <std::size_t Count, Binding<napi_value> (*body)(napi_env, const Arguments<Count>&)>
napi_value native_function(napi_env env, napi_callback_info info) {
  Binding<napi_value> result = [&]() -> Binding<napi_value> {
    start_call();
    Arguments<Count> args{};
    std::size_t count = Count;
    Binding<void> called = napi_checked(kCallInfoFailed, napi_get_cb_info, env, info, &count,
                                        args.data(), nullptr, nullptr);
    if (!called) return forward(called);
    return body(env, args);
  }();
  return result ? *result : failure_value(env, result.error());
}

template <std::size_t Count>
using MemberBody = Binding<napi_value> (*)(napi_env, HeldQuillet&, const Arguments<Count>&);

// A member: the native object behind the handle in the first argument, then the body. A member
// that may change the object's held bytes reports them (see held_quillet.h): every edit, failed
// ones too since they may have split chunks, and the maps, whose first call finds the line
// offsets the object keeps from then on.
template <std::size_t Count, MemberBody<Count> body, bool reports = false>
Binding<napi_value> with_held(napi_env env, const Arguments<Count>& args) {
  Binding<HeldQuillet*> held = read_handle(env, args[0]);
  if (!held) return forward(held);
  if (Binding<void> intact = check_object_intact(**held); !intact) return forward(intact);
  Binding<napi_value> done = body(env, **held, args);
  if constexpr (reports) report_held_bytes(env, **held);
  return done;
}

template <std::size_t Count, MemberBody<Count> body, bool reports = false>
constexpr NativeFunction member(const char* name) {
  return {name, native_function<Count, with_held<Count, body, reports>>};
}

// ----- Construction -----

// The text is read before the object is allocated: a read that runs out of memory leaves the
// call without unwinding on the WebAssembly build (see call_guard.h), and would leak the object.
Binding<napi_value> create(napi_env env, const Arguments<1>& args) {
  std::string text = read_owned_text(env, args[0]);
  auto* held = new HeldQuillet(std::move(text));
  Binding<napi_value> handle = napi_result(kConstructorFailed, napi_create_external, env, held,
                                           finalize_held_quillet, nullptr);
  if (!handle) {
    delete held;
    return handle;
  }
  report_held_bytes(env, *held);
  return handle;
}

// ----- Edits -----

// append and prepend: the object's own outro and intro, which take any text.
template <void (Quillet::*add)(std::string_view)>
Binding<napi_value> add_outside(napi_env env, HeldQuillet& held, const Arguments<2>& args) {
  TextSpace space;
  (held.engine.*add)(read_text(env, args[1], space));
  return nullptr;
}

template <Result<> (Quillet::*insert)(std::uint32_t, std::string_view)>
Binding<napi_value> positional_insert(napi_env env, HeldQuillet& held, const Arguments<3>& args) {
  const std::uint32_t index = read_u32(env, args[1]);
  TextSpace space;
  return edited((held.engine.*insert)(index, read_text(env, args[2], space)));
}

Binding<napi_value> overwrite(napi_env env, HeldQuillet& held, const Arguments<5>& args) {
  const std::int64_t start = read_i64(env, args[1]);
  const std::int64_t end = read_i64(env, args[2]);
  TextSpace space;
  const std::string_view content = read_text(env, args[3], space);
  return edited(held.engine.overwrite(start, end, content, read_overwrite_options(env, args[4])));
}

Binding<napi_value> remove(napi_env env, HeldQuillet& held, const Arguments<3>& args) {
  return edited(held.engine.remove(read_i64(env, args[1]), read_i64(env, args[2])));
}

// The pattern is a string, or undefined for the default one.
template <Result<> (Quillet::*trim)(std::optional<std::string_view>)>
Binding<napi_value> trim_with_pattern(napi_env env, HeldQuillet& held, const Arguments<2>& args) {
  TextSpace space;
  return edited((held.engine.*trim)(read_optional_text(env, args[1], space)));
}

Binding<napi_value> trim_lines(napi_env, HeldQuillet& held, const Arguments<1>&) {
  return edited(held.engine.trim_lines());
}

// ----- Reads -----

SourceMapOptions map_options(napi_env env, const Arguments<6>& args) {
  const napi_value values[5] = {args[1], args[2], args[3], args[4], args[5]};
  return read_source_map_options(env, values);
}

// Each text is made in a statement of its own, so that the records it was written from are
// freed before the host copies it into a JavaScript string: at that moment the call holds the
// one text, not its sources as well.
Binding<napi_value> to_sourcemap_string(napi_env env, HeldQuillet& held, const Arguments<6>& args) {
  std::string json = source_map_json(held.engine.generate_map(map_options(env, args)));
  return create_string(env, std::move(json));
}

Binding<napi_value> to_sourcemap_url(napi_env env, HeldQuillet& held, const Arguments<6>& args) {
  std::string url = source_map_url(source_map_json(held.engine.generate_map(map_options(env, args))));
  return create_string(env, std::move(url));
}

Binding<napi_value> generate_decoded_map(napi_env env, HeldQuillet& held,
                                         const Arguments<6>& args) {
  std::string json = decoded_map_json(held.engine.generate_decoded_map(map_options(env, args)));
  return create_string(env, std::move(json));
}

Binding<napi_value> is_empty(napi_env env, HeldQuillet& held, const Arguments<1>&) {
  return create_boolean(env, held.engine.is_empty());
}

Binding<napi_value> length(napi_env env, HeldQuillet& held, const Arguments<1>&) {
  return create_length(env, held.engine.length());
}

// Results up to this size are rendered on the stack: the host copies every result into a string
// of its own, and the pieces of a few kilobytes that many small objects are made of then need no
// allocation. A small part of any thread's stack, the WebAssembly build's 8 MiB included.
constexpr std::size_t kStackResultBytes = std::size_t{8} << 10;

Binding<napi_value> to_string(napi_env env, HeldQuillet& held, const Arguments<1>&) {
  if (held.engine.length() <= kStackResultBytes) {
    std::array<char, kStackResultBytes> buffer;
    const char* end = held.engine.render_to(buffer.data());
    return copy_into_string(env, std::string_view(buffer.data(), end));
  }
  return create_string(env, held.engine.render());
}

constexpr NativeFunction kNativeFunctions[] = {
    member<2, add_outside<&Quillet::append>, true>("append"),
    member<3, positional_insert<&Quillet::append_left>, true>("appendLeft"),
    member<3, positional_insert<&Quillet::append_right>, true>("appendRight"),
    {"create", native_function<1, create>},
    member<6, generate_decoded_map, true>("generateDecodedMap"),
    member<1, is_empty>("isEmpty"),
    member<1, length>("length"),
    member<5, overwrite, true>("overwrite"),
    member<2, add_outside<&Quillet::prepend>, true>("prepend"),
    member<3, positional_insert<&Quillet::prepend_left>, true>("prependLeft"),
    member<3, positional_insert<&Quillet::prepend_right>, true>("prependRight"),
    member<3, remove, true>("remove"),
    member<6, to_sourcemap_string, true>("toSourcemapString"),
    member<6, to_sourcemap_url, true>("toSourcemapUrl"),
    member<1, to_string>("toString"),
    member<2, trim_with_pattern<&Quillet::trim>, true>("trim"),
    member<2, trim_with_pattern<&Quillet::trim_end>, true>("trimEnd"),
    member<1, trim_lines, true>("trimLines"),
    member<2, trim_with_pattern<&Quillet::trim_start>, true>("trimStart"),
};

}  // namespace

std::span<const NativeFunction> native_functions() { return kNativeFunctions; }

}  // namespace quillet::binding
