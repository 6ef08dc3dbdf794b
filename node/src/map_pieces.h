// The map records made into the pieces the class builds its map objects from (see
// lib/source-map.js): one array [mappings, names, sources, sourcesContent, file, sourceRoot,
// ignoreList, debugId], each list an array, each absent text null. The mappings of a SourceMap
// are its text; those of a NumberedMap an Int32Array of its numbers, which the class turns into
// arrays faster than the host parses them from a JSON text or decodes them from the mappings
// text, and far faster than they could be made one by one through Node-API.
#pragma once

#include <node_api.h>

#include "napi_support.h"
#include "sourcemap.h"

namespace quillet::binding {

Binding<napi_value> create_map_pieces(napi_env env, SourceMap map);
Binding<napi_value> create_map_pieces(napi_env env, const NumberedMap& map);

}  // namespace quillet::binding
