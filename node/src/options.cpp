/*
 * Turns positional JavaScript values into the engine's option records for both classes. The two
 * map readers share one helper for the leading texts and take the rest by index, so the order of
 * `values` is a contract with the caller.
 */
#include "options.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "arguments.h"

namespace quillet::binding {

namespace {

// `file`, `sourceRoot` and `source`, the first three values of both classes' options.
SourceMapOptions read_map_texts(napi_env env, const napi_value* values) {
  SourceMapOptions options;
  // Slot i receives values[i], so this order must match the callers' arrays, which need at least
  // three values: the bare pointer carries no length.
  std::optional<std::string>* const texts[] = {&options.file, &options.source_root,
                                               &options.source};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    *texts[i] = read_optional_owned_text(env, values[i]);
  }
  return options;
}

}  // namespace

SourceMapOptions read_source_map_options(napi_env env, const napi_value (&values)[5]) {
  SourceMapOptions options = read_map_texts(env, values);
  options.include_content = read_bool(env, values[3]);
  options.resolution = read_bool(env, values[4]) ? Resolution::kCharacters : Resolution::kLines;
  return options;
}

SourceMapOptions read_utf16_map_options(napi_env env, const napi_value (&values)[7]) {
  constexpr Resolution kResolutions[] = {Resolution::kLines, Resolution::kBoundaries,
                                         Resolution::kCharacters};
  SourceMapOptions options = read_map_texts(env, values);
  options.include_content = read_bool(env, values[3]);
  // Clamped to the table's last index: 1 selects kBoundaries, while 7 becomes 2 and selects
  // kCharacters instead of reading past the array.
  options.resolution = kResolutions[std::min<std::uint32_t>(read_u32(env, values[4]), 2)];
  options.ignore_list = read_bool(env, values[5]);
  options.debug_id = read_optional_owned_text(env, values[6]);
  return options;
}

OverwriteOptions read_overwrite_options(napi_env env, napi_value content_only,
                                        napi_value store_name) {
  return OverwriteOptions{.content_only = read_bool(env, content_only),
                          .store_name = read_bool(env, store_name)};
}

OverwriteOptions read_overwrite_options(napi_env env, napi_value content_only) {
  // `store_name` is left out, so it keeps the record's own default.
  return OverwriteOptions{.content_only = read_bool(env, content_only)};
}

}  // namespace quillet::binding
