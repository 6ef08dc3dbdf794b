/*
 * Offers two operations that need no instance: composing a chain of map texts into one map, and
 * making a URL from a map's text. compose_maps copies the texts out of the JavaScript array,
 * composes them through views, frees them, and lets composed_fields move the result piece by piece
 * into a plain object. Errors travel as Binding values through every step, and the first one ends
 * the call.
 */
#include "module_functions.h"

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "compose_maps.h"
#include "napi_support.h"
#include "native_function.h"
#include "results.h"
#include "sourcemap.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kArrayExpected = "Failed to read the list of maps";
constexpr std::string_view kFieldsFailed = "Failed to make the composed map's fields";

// Sets `value` as the property `key` of `object`, or gives the failure.
Binding<void> set_field(napi_env env, napi_value object, const char* key,
                        Binding<napi_value> value) {
  // The value arrives unchecked so that calls can be nested: a failure in making it is passed on
  // here, and the property is not set.
  if (!value) return forward(value);
  return napi_checked(kFieldsFailed, napi_set_named_property, env, object, key, *value);
}

Binding<napi_value> null_value(napi_env env) {
  return napi_result(kFieldsFailed, napi_get_null, env);
}

Binding<napi_value> optional_string(napi_env env, std::optional<std::string> text) {
  return text ? create_string(env, std::move(*text)) : null_value(env);
}

// An array of the values make(item) gives for the items, each moved from.
template <typename Item, typename Make>
Binding<napi_value> array_of(napi_env env, std::vector<Item>& items, Make make) {
  Binding<napi_value> array =
      napi_result(kFieldsFailed, napi_create_array_with_length, env, items.size());
  if (!array) return array;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Moving hands the item to make, so a text taken by value is freed once its JavaScript string
    // exists, and the list and its copy are not both held whole. The vector keeps its length but
    // its items must not be read again.
    Binding<napi_value> value = make(std::move(items[i]));
    if (!value) return value;
    Binding<void> set = napi_checked(kFieldsFailed, napi_set_element, env, *array,
                                     static_cast<std::uint32_t>(i), *value);
    if (!set) return forward(set);
  }
  return array;
}

Binding<napi_value> index_value(napi_env env, std::int32_t index) {
  return napi_result(kFieldsFailed, napi_create_int32, env, index);
}

// The fields as the wrapper reads them; `extensions` alternates keys and JSON texts of values.
Binding<napi_value> composed_fields(napi_env env, ComposedMap map) {
  Binding<napi_value> made = napi_result(kFieldsFailed, napi_create_object, env);
  if (!made) return made;
  const napi_value fields = *made;
  const auto text = [&](std::string item) { return create_string(env, std::move(item)); };
  const auto optional_text = [&](std::optional<std::string> item) {
    return optional_string(env, std::move(item));
  };
  // Two pairs a: 1 and b: 2 become the flat list a, 1, b, 2, so the length is twice the number of
  // extensions and a key is at each even index.
  std::vector<std::string> extensions;
  for (auto& [key, value] : map.extensions) {
    extensions.push_back(std::move(key));
    extensions.push_back(std::move(value));
  }
  // Each later step runs only while set holds success, so the first failure stays in it, no
  // further field is converted, and the check at the end returns that failure.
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

Binding<napi_value> compose_maps(napi_env env, const Arguments<1>& args) {
  const napi_value list = args[0];
  Binding<std::uint32_t> count = napi_result(kArrayExpected, napi_get_array_length, env, list);
  // forward carries the error into a Binding of another value type; where the types already agree,
  // as for element below, the Binding is returned directly.
  if (!count) return forward(count);
  std::vector<std::string> texts;
  texts.reserve(*count);
  for (std::uint32_t i = 0; i < *count; ++i) {
    Binding<napi_value> element = napi_result(kArrayExpected, napi_get_element, env, list, i);
    if (!element) return element;
    texts.push_back(read_owned_text(env, *element));
  }
  // The views point into texts, so they are confined to this lambda and are gone before texts is
  // emptied. Both the composed map and an error are read after that, so neither may refer to the
  // input texts.
  Result<ComposedMap> composed = [&] {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return compose_map_texts(views);
  }();
  // The inputs are freed before the fields are made: the call then holds one map at a time.
  texts = {};
  if (!composed) return std::unexpected(to_invalid_map_error(std::move(composed.error())));
  return composed_fields(env, std::move(*composed));
}

Binding<napi_value> source_map_url(napi_env env, const Arguments<1>& args) {
  // The qualification is needed: inside this namespace the plain name finds this binding function,
  // which hides the engine's function of the same name.
  std::string url = quillet::source_map_url(read_owned_text(env, args[0]));
  return create_string(env, std::move(url));
}

// Both take one argument, and it is the input itself, since there is no handle to come first.
constexpr NativeFunction kModuleFunctions[] = {
    {"composeMaps", native_function<1, compose_maps>},
    {"sourceMapUrl", native_function<1, source_map_url>},
};

}  // namespace

// The table has static storage, so the span stays valid for as long as the module is loaded.
std::span<const NativeFunction> module_functions() { return kModuleFunctions; }

}  // namespace quillet::binding
