#include "options.h"

#include <optional>
#include <string>
#include <utility>

#include "arguments.h"

namespace quillet::binding {

Binding<SourceMapOptions> read_source_map_options(napi_env env, const napi_value (&values)[5]) {
  SourceMapOptions options;
  std::optional<std::string>* const texts[] = {&options.file, &options.source_root,
                                               &options.source};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    Binding<std::optional<std::string>> text = read_optional_owned_text(env, values[i]);
    if (!text) return std::unexpected(std::move(text.error()));
    *texts[i] = std::move(*text);
  }
  Binding<bool> include_content = read_bool(env, values[3]);
  if (!include_content) return std::unexpected(std::move(include_content.error()));
  Binding<bool> hires = read_bool(env, values[4]);
  if (!hires) return std::unexpected(std::move(hires.error()));
  options.include_content = *include_content;
  options.resolution = *hires ? Resolution::kCharacters : Resolution::kLines;
  return options;
}

Binding<OverwriteOptions> read_overwrite_options(napi_env env, napi_value content_only) {
  Binding<bool> flag = read_bool(env, content_only);
  if (!flag) return std::unexpected(std::move(flag.error()));
  return OverwriteOptions{*flag};
}

}  // namespace quillet::binding
