/*
 * Turns a source map record into the one array of pieces JavaScript receives. Each public overload
 * makes the mappings value in its own form and hands it, still unchecked, to create_pieces with
 * the rest of the record. There create_array asks for one piece at a time, and the overloads of
 * create_value pick the conversion by the field's C++ type. The first failure ends the work and is
 * returned in place of the array.
 */
#include "map_pieces.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results.h"

namespace quillet::binding {

namespace {

constexpr std::string_view kPiecesFailed = "Failed to convert a native source map into JavaScript";
// 2147483647 is 2^31 - 1, the largest number an Int32Array element can store.
constexpr std::string_view kNumbersOverflowed =
    "Failed to convert a native source map into JavaScript: a line of the edited text is longer "
    "than 2147483647 UTF-16 code units, more than a decoded map holds";

Binding<napi_value> create_value(napi_env env, const std::string& text) {
  return copy_into_string(env, text);
}

Binding<napi_value> create_value(napi_env env, const std::optional<std::string>& text) {
  if (text) return copy_into_string(env, *text);
  return napi_result(kPiecesFailed, napi_get_null, env);
}

Binding<napi_value> create_value(napi_env env, std::uint32_t number) {
  return napi_result(kPiecesFailed, napi_create_uint32, env, number);
}

// An array of what make(i) gives for i from 0 to `count`, or the first failure.
template <typename Make>
Binding<napi_value> create_array(napi_env env, std::size_t count, Make make) {
  const Binding<napi_value> array =
      napi_result(kPiecesFailed, napi_create_array_with_length, env, count);
  if (!array) return array;
  for (std::size_t i = 0; i < count; ++i) {
    const Binding<napi_value> item = make(i);
    if (!item) return item;
    const Binding<void> set = napi_checked(kPiecesFailed, napi_set_element, env, *array,
                                           static_cast<std::uint32_t>(i), *item);
    if (!set) return std::unexpected(set.error());
  }
  return array;
}

// The overloads for single values have to stay above this template: they take standard or built-in
// types, for which argument-dependent lookup would not find a create_value declared further down.
template <typename Item>
Binding<napi_value> create_value(napi_env env, const std::vector<Item>& items) {
  return create_array(env, items.size(),
                      [&](std::size_t i) { return create_value(env, items[i]); });
}

Binding<napi_value> create_pieces(napi_env env, const Binding<napi_value>& mappings,
                                  const MapFields& fields) {
  // The count 8 and the cases must change together, since index 7 is served by the default. Index
  // 0 returns mappings as it came, so a failure in making it ends create_array before another
  // field is converted.
  return create_array(env, 8, [&](std::size_t i) -> Binding<napi_value> {
    switch (i) {
      case 0:
        return mappings;
      case 1:
        return create_value(env, fields.names);
      case 2:
        return create_value(env, fields.sources);
      case 3:
        return create_value(env, fields.sources_content);
      case 4:
        return create_value(env, fields.file);
      case 5:
        return create_value(env, fields.source_root);
      case 6:
        return create_value(env, fields.ignore_list);
      default:
        return create_value(env, fields.debug_id);
    }
  });
}

}  // namespace

Binding<napi_value> create_map_pieces(napi_env env, SourceMap map) {
  // Only the mappings text is moved out; create_pieces still finds the other fields whole in the
  // same map.
  return create_pieces(env, create_string(env, std::move(map.mappings)), map);
}

Binding<napi_value> create_map_pieces(napi_env env, const NumberedMap& map) {
  if (!map.mappings) return binding_failure(napi_generic_failure, kNumbersOverflowed);
  return create_pieces(env, create_int32_array(env, *map.mappings), map);
}

}  // namespace quillet::binding
