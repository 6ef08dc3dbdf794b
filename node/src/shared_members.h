// The bodies of the members both classes have alike (see native_function.h): those that take no
// position, run on the byte-offset engine object (the UTF-16 object's own, bytes_of), and cannot
// fail in the engine.
#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "native_function.h"
#include "options.h"
#include "quillet.h"
#include "results.h"
#include "sourcemap.h"
#include "utf16_quillet.h"

namespace quillet::binding {

inline Quillet& bytes_of(Quillet& engine) { return engine; }
inline Quillet& bytes_of(Utf16Quillet& engine) { return engine.bytes(); }

// The arguments of the members that take positions, read in position order after the handle; a
// text is a view of `space`. Each class's members read them so, in its own unit.
struct InsertArguments {
  std::uint32_t index;
  std::string_view content;
};

inline InsertArguments read_insert(napi_env env, const Arguments<3>& args, TextSpace& space) {
  const std::uint32_t index = read_u32(env, args[1]);
  return InsertArguments{index, read_text(env, args[2], space)};
}

struct RangeArguments {
  std::int64_t start;
  std::int64_t end;
};

template <std::size_t Count>
RangeArguments read_range(napi_env env, const Arguments<Count>& args) {
  const std::int64_t start = read_i64(env, args[1]);
  return RangeArguments{start, read_i64(env, args[2])};
}

struct OverwriteArguments {
  RangeArguments range;
  std::string_view content;
  OverwriteOptions options;
};

inline OverwriteArguments read_overwrite(napi_env env, const Arguments<5>& args, TextSpace& space) {
  const RangeArguments range = read_range(env, args);
  const std::string_view content = read_text(env, args[3], space);
  return OverwriteArguments{range, content, read_overwrite_options(env, args[4])};
}

// append and prepend: the object's own outro and intro, which take any text.
template <typename Engine, void (Quillet::*add)(std::string_view)>
Binding<napi_value> add_outside(napi_env env, Held<Engine>& held, const Arguments<2>& args) {
  TextSpace space;
  (bytes_of(held.engine).*add)(read_text(env, args[1], space));
  return nullptr;
}

template <typename Engine>
Binding<napi_value> trim_lines(napi_env, Held<Engine>& held, const Arguments<1>&) {
  // Only a trim pattern's failure can fail a trim, and the line feed's never does.
  (void)bytes_of(held.engine).trim_lines();
  return nullptr;
}

inline SourceMapOptions map_options(napi_env env, const Arguments<6>& args) {
  const napi_value values[5] = {args[1], args[2], args[3], args[4], args[5]};
  return read_source_map_options(env, values);
}

// Each text is made in a statement of its own, so that the records it was written from are
// freed before the host copies it into a JavaScript string: at that moment the call holds the
// one text, not its sources as well.
template <typename Engine>
Binding<napi_value> to_sourcemap_string(napi_env env, Held<Engine>& held,
                                        const Arguments<6>& args) {
  std::string json = source_map_json(bytes_of(held.engine).generate_map(map_options(env, args)));
  return create_string(env, std::move(json));
}

template <typename Engine>
Binding<napi_value> to_sourcemap_url(napi_env env, Held<Engine>& held, const Arguments<6>& args) {
  std::string url =
      source_map_url(source_map_json(bytes_of(held.engine).generate_map(map_options(env, args))));
  return create_string(env, std::move(url));
}

template <typename Engine>
Binding<napi_value> generate_decoded_map(napi_env env, Held<Engine>& held,
                                         const Arguments<6>& args) {
  std::string json =
      decoded_map_json(bytes_of(held.engine).generate_decoded_map(map_options(env, args)));
  return create_string(env, std::move(json));
}

template <typename Engine>
Binding<napi_value> is_empty(napi_env env, Held<Engine>& held, const Arguments<1>&) {
  return create_boolean(env, bytes_of(held.engine).is_empty());
}

// Results up to this size are rendered on the stack: the host copies every result into a string
// of its own, and the pieces of a few kilobytes that many small objects are made of then need no
// allocation. A small part of any thread's stack, the WebAssembly build's 8 MiB included.
inline constexpr std::size_t kStackResultBytes = std::size_t{8} << 10;

template <typename Engine>
Binding<napi_value> to_string(napi_env env, Held<Engine>& held, const Arguments<1>&) {
  const Quillet& engine = bytes_of(held.engine);
  if (engine.length() <= kStackResultBytes) {
    std::array<char, kStackResultBytes> buffer;
    const char* end = engine.render_to(buffer.data());
    return copy_into_string(env, std::string_view(buffer.data(), end));
  }
  return create_string(env, engine.render());
}

}  // namespace quillet::binding
