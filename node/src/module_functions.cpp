#include "module_functions.h"

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "call_guard.h"
#include "compose_maps.h"
#include "napi_support.h"
#include "results.h"
#include "sourcemap.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kCallInfoFailed = "Failed to initialize napi function call.";
constexpr std::string_view kArrayExpected = "Failed to read the list of maps";
constexpr std::string_view kFieldsFailed = "Failed to make the composed map's fields";

template <typename T>
std::unexpected<BindingError> forward(Binding<T>& failed) {
  return std::unexpected(std::move(failed.error()));
}

// The road of these functions: the one argument, the body, and its failure made a value.
template <Binding<napi_value> (*body)(napi_env, napi_value)>
napi_value module_function(napi_env env, napi_callback_info info) {
  Binding<napi_value> result = [&]() -> Binding<napi_value> {
    start_call();
    napi_value argument = nullptr;
    std::size_t count = 1;
    const napi_status status = napi_get_cb_info(env, info, &count, &argument, nullptr, nullptr);
    if (status != napi_ok) return binding_failure(status, kCallInfoFailed);
    return body(env, argument);
  }();
  return result ? *result : failure_value(env, result.error());
}

// Sets `value` as the property `key` of `object`, or gives the failure.
Binding<void> set_field(napi_env env, napi_value object, const char* key,
                        Binding<napi_value> value) {
  if (!value) return forward(value);
  const napi_status status = napi_set_named_property(env, object, key, *value);
  if (status != napi_ok) return binding_failure(status, kFieldsFailed);
  return {};
}

Binding<napi_value> null_value(napi_env env) {
  napi_value null = nullptr;
  const napi_status status = napi_get_null(env, &null);
  if (status != napi_ok) return binding_failure(status, kFieldsFailed);
  return null;
}

Binding<napi_value> optional_string(napi_env env, std::optional<std::string> text) {
  return text ? create_string(env, std::move(*text)) : null_value(env);
}

// An array of the values make(item) gives for the items, each moved from.
template <typename Item, typename Make>
Binding<napi_value> array_of(napi_env env, std::vector<Item>& items, Make make) {
  napi_value array = nullptr;
  napi_status status = napi_create_array_with_length(env, items.size(), &array);
  if (status != napi_ok) return binding_failure(status, kFieldsFailed);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Binding<napi_value> value = make(std::move(items[i]));
    if (!value) return forward(value);
    status = napi_set_element(env, array, static_cast<std::uint32_t>(i), *value);
    if (status != napi_ok) return binding_failure(status, kFieldsFailed);
  }
  return array;
}

Binding<napi_value> index_value(napi_env env, std::int32_t index) {
  napi_value number = nullptr;
  const napi_status status = napi_create_int32(env, index, &number);
  if (status != napi_ok) return binding_failure(status, kFieldsFailed);
  return number;
}

// The fields as the wrapper reads them; `extensions` alternates keys and JSON texts of values.
Binding<napi_value> composed_fields(napi_env env, ComposedMap map) {
  napi_value fields = nullptr;
  const napi_status status = napi_create_object(env, &fields);
  if (status != napi_ok) return binding_failure(status, kFieldsFailed);
  const auto text = [&](std::string item) { return create_string(env, std::move(item)); };
  const auto optional_text = [&](std::optional<std::string> item) {
    return optional_string(env, std::move(item));
  };
  std::vector<std::string> extensions;
  for (auto& [key, value] : map.extensions) {
    extensions.push_back(std::move(key));
    extensions.push_back(std::move(value));
  }
  Binding<void> set = set_field(env, fields, "file", optional_string(env, std::move(map.file)));
  if (set) set = set_field(env, fields, "sources", array_of(env, map.sources, text));
  if (set) {
    set =
        set_field(env, fields, "sourcesContent", array_of(env, map.sources_content, optional_text));
  }
  if (set) set = set_field(env, fields, "names", array_of(env, map.names, text));
  if (set) set = set_field(env, fields, "mappings", create_string(env, std::move(map.mappings)));
  if (set) {
    set = set_field(env, fields, "ignoreList", array_of(env, map.ignore_list, [&](std::int32_t i) {
                      return index_value(env, i);
                    }));
  }
  if (set) set = set_field(env, fields, "debugId", optional_string(env, std::move(map.debug_id)));
  if (set) set = set_field(env, fields, "extensions", array_of(env, extensions, text));
  if (!set) return forward(set);
  return fields;
}

Binding<napi_value> compose_maps(napi_env env, napi_value list) {
  std::uint32_t count = 0;
  napi_status status = napi_get_array_length(env, list, &count);
  if (status != napi_ok) return binding_failure(status, kArrayExpected);
  std::vector<std::string> texts;
  texts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    napi_value element = nullptr;
    status = napi_get_element(env, list, i, &element);
    if (status != napi_ok) return binding_failure(status, kArrayExpected);
    Binding<std::string> text = read_owned_text(env, element);
    if (!text) return forward(text);
    texts.push_back(std::move(*text));
  }
  Result<ComposedMap> composed = [&] {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return compose_map_texts(views);
  }();
  // The inputs are freed before the fields are made: the call then holds one map at a time.
  texts = {};
  if (!composed) return std::unexpected(to_invalid_map_error(std::move(composed.error())));
  return composed_fields(env, std::move(*composed));
}

Binding<napi_value> source_map_url(napi_env env, napi_value json) {
  Binding<std::string> text = read_owned_text(env, json);
  if (!text) return forward(text);
  std::string url = quillet::source_map_url(*text);
  *text = {};
  return create_string(env, std::move(url));
}

constexpr NativeFunction kModuleFunctions[] = {
    {"composeMaps", module_function<compose_maps>},
    {"sourceMapUrl", module_function<source_map_url>},
};

}  // namespace

std::span<const NativeFunction> module_functions() { return kModuleFunctions; }

}  // namespace quillet::binding
