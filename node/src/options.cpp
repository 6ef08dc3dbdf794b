#include "options.h"

#include <optional>
#include <string>

#include "arguments.h"

namespace quillet::binding {

SourceMapOptions read_source_map_options(napi_env env, const napi_value (&values)[5]) {
  SourceMapOptions options;
  std::optional<std::string>* const texts[] = {&options.file, &options.source_root,
                                               &options.source};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    *texts[i] = read_optional_owned_text(env, values[i]);
  }
  options.include_content = read_bool(env, values[3]);
  options.resolution = read_bool(env, values[4]) ? Resolution::kCharacters : Resolution::kLines;
  return options;
}

OverwriteOptions read_overwrite_options(napi_env env, napi_value content_only) {
  return OverwriteOptions{.content_only = read_bool(env, content_only)};
}

}  // namespace quillet::binding
