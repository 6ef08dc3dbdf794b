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

Binding<napi_value> create_value(napi_env env, const std::string& text) {
  return copy_into_string(env, text);
}

Binding<napi_value> create_value(napi_env env, const std::optional<std::string>& text) {
  if (text) return copy_into_string(env, *text);
  napi_value null = nullptr;
  const napi_status status = napi_get_null(env, &null);
  if (status != napi_ok) return binding_failure(status, kPiecesFailed);
  return null;
}

Binding<napi_value> create_value(napi_env env, std::uint32_t number) {
  napi_value value = nullptr;
  const napi_status status = napi_create_uint32(env, number, &value);
  if (status != napi_ok) return binding_failure(status, kPiecesFailed);
  return value;
}

template <typename Item>
Binding<napi_value> create_value(napi_env env, const std::vector<Item>& items) {
  napi_value array = nullptr;
  napi_status status = napi_create_array_with_length(env, items.size(), &array);
  if (status != napi_ok) return binding_failure(status, kPiecesFailed);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Binding<napi_value> item = create_value(env, items[i]);
    if (!item) return item;
    status = napi_set_element(env, array, static_cast<std::uint32_t>(i), *item);
    if (status != napi_ok) return binding_failure(status, kPiecesFailed);
  }
  return array;
}

Binding<napi_value> create_pieces(napi_env env, Binding<napi_value> mappings,
                                  const MapFields& fields) {
  if (!mappings) return mappings;
  const std::array<Binding<napi_value>, 8> values = {
      std::move(mappings),
      create_value(env, fields.names),
      create_value(env, fields.sources),
      create_value(env, fields.sources_content),
      create_value(env, fields.file),
      create_value(env, fields.source_root),
      create_value(env, fields.ignore_list),
      create_value(env, fields.debug_id),
  };
  napi_value pieces = nullptr;
  napi_status status = napi_create_array_with_length(env, values.size(), &pieces);
  if (status != napi_ok) return binding_failure(status, kPiecesFailed);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) return values[i];
    status = napi_set_element(env, pieces, static_cast<std::uint32_t>(i), *values[i]);
    if (status != napi_ok) return binding_failure(status, kPiecesFailed);
  }
  return pieces;
}

}  // namespace

Binding<napi_value> create_map_pieces(napi_env env, SourceMap map) {
  Binding<napi_value> mappings = create_string(env, std::move(map.mappings));
  return create_pieces(env, std::move(mappings), map);
}

Binding<napi_value> create_map_pieces(napi_env env, const DecodedMap& map) {
  return create_pieces(env, create_float64_array(env, absolute_segment_numbers(map.mappings)),
                       map);
}

}  // namespace quillet::binding
