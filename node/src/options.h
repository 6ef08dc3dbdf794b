// The engine's option records, made from the values the class read out of the caller's option
// objects (lib/quillet.js reads and checks the keys, in their order, and passes each value on).
#pragma once

#include <node_api.h>

#include "napi_support.h"
#include "quillet.h"

namespace quillet::binding {

// The source-map options from `values`: `file`, `sourceRoot` and `source` (each a string or
// undefined), then `includeContent` and `hires` (booleans).
SourceMapOptions read_source_map_options(napi_env env, const napi_value (&values)[5]);

// The overwrite options from `contentOnly`, a boolean.
OverwriteOptions read_overwrite_options(napi_env env, napi_value content_only);

// The source-map options of the UTF-16 class (lib/utf16.js resolves every key it leaves out to
// its default): `file`, `sourceRoot` and `source` (each a string or undefined), `includeContent`
// (a boolean), the resolution (0 per line, 1 at boundaries, 2 per character), `ignoreList` (a
// boolean) and `debugId` (a string or undefined).
SourceMapOptions read_utf16_map_options(napi_env env, const napi_value (&values)[7]);

// The overwrite options of the UTF-16 class from `contentOnly` and `storeName`, booleans.
OverwriteOptions read_overwrite_options(napi_env env, napi_value content_only,
                                        napi_value store_name);

}  // namespace quillet::binding
