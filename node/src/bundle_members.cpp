/*
 * Renders several UTF-16 instances as one bundle, either as text or as a source map. Each entry
 * point passes its arguments to `with_bundle`, which reads the intro, the outro and then the
 * sources, and runs the entry point's callback on a view over them. The view borrows the call's
 * local strings and the instances' engine objects, so a callback must finish its JavaScript value
 * before it returns.
 */
#include "bundle_members.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "bundle.h"
#include "call_guard.h"
#include "held_quillet.h"
#include "map_pieces.h"
#include "options.h"
#include "results.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kSourcesFailed = "Failed to read the sources of a `Bundle`";
constexpr std::size_t kValuesPerSource = 4;

// The sources of one call: their texts are kept here, and the engine's records view them.
struct Sources {
  std::vector<std::optional<std::string>> filenames;
  std::vector<std::string> separators;
  std::vector<BundleSource> records;
};

Binding<Sources> read_sources(napi_env env, napi_value parts) {
  const Binding<std::uint32_t> length =
      napi_result(kSourcesFailed, napi_get_array_length, env, parts);
  if (!length) return std::unexpected(length.error());
  // Integer division drops an incomplete last group: 9 values give 2 sources, and the ninth is
  // never read.
  const std::uint32_t count = *length / kValuesPerSource;
  Sources sources;
  // The records point into these vectors, so the full capacity is reserved first: a reallocation
  // in the loop would move the strings and leave earlier records dangling. Returning `sources` by
  // move keeps the elements where they are.
  sources.filenames.reserve(count);
  sources.separators.reserve(count);
  sources.records.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    napi_value values[kValuesPerSource];
    for (std::uint32_t k = 0; k < kValuesPerSource; ++k) {
      // The array is flat: for source 1, `k` = 2 reads element 6, its separator.
      const Binding<napi_value> value =
          napi_result(kSourcesFailed, napi_get_element, env, parts, i * kValuesPerSource + k);
      if (!value) return std::unexpected(value.error());
      values[k] = *value;
    }
    Binding<void*> handle = read_handle(env, values[0]);
    if (!handle) return forward(handle);
    auto& held = *static_cast<HeldUtf16Quillet*>(*handle);
    // Checked before the engine is touched; one refused instance fails the whole call.
    if (Binding<void> intact = check_object_intact(held); !intact) return forward(intact);
    const std::optional<std::string>& filename =
        sources.filenames.emplace_back(read_optional_owned_text(env, values[1]));
    const std::string& separator = sources.separators.emplace_back(read_owned_text(env, values[2]));
    // An absent filename stays `nullopt`, distinct from an empty one.
    sources.records.push_back({&held.engine.bytes(),
                               filename ? std::optional<std::string_view>(*filename) : std::nullopt,
                               separator, read_bool(env, values[3])});
  }
  return sources;
}

// The view over the call's intro, outro and sources, handed to `make`.
template <std::size_t Count, typename Make>
Binding<napi_value> with_bundle(napi_env env, const Arguments<Count>& args, Make make) {
  const std::string intro = read_owned_text(env, args[0]);
  const std::string outro = read_owned_text(env, args[1]);
  Binding<Sources> sources = read_sources(env, args[2]);
  if (!sources) return forward(sources);
  return make(BundleView(intro, sources->records, outro));
}

SourceMapOptions map_options(napi_env env, const Arguments<10>& args) {
  // Arguments 0 to 2 are the intro, outro and sources, so the options start at 3.
  const napi_value values[7] = {args[3], args[4], args[5], args[6], args[7], args[8], args[9]};
  return read_utf16_map_options(env, values);
}

}  // namespace

Binding<napi_value> bundle_to_string(napi_env env, const Arguments<3>& args) {
  return with_bundle(env, args,
                     [&](const BundleView& bundle) { return create_string(env, bundle.render()); });
}

Binding<napi_value> bundle_generate_map(napi_env env, const Arguments<10>& args) {
  return with_bundle(env, args, [&](const BundleView& bundle) {
    // The options are read only once all sources have been, so a bad source is reported first.
    return create_map_pieces(env, bundle.generate_map(map_options(env, args)));
  });
}

Binding<napi_value> bundle_generate_decoded_map(napi_env env, const Arguments<10>& args) {
  return with_bundle(env, args, [&](const BundleView& bundle) {
    return create_map_pieces(env, bundle.generate_numbered_map(map_options(env, args)));
  });
}

}  // namespace quillet::binding
