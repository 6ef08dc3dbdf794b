// Instances refuse structured cloning (structuredClone, postMessage) where the host offers a
// way. Cloning copies only an object's own enumerable properties, so a clone of an instance
// would be a plain empty object that every member then refuses as a receiver: better to fail
// at the clone, with the host's DataCloneError.
//
// Node.js offers worker_threads.markAsUncloneable from 22.10 on (and 23.0), reached through
// process.getBuiltinModule. Node-API has no call for it, so the binding looks the function up
// once per environment and calls it on each new instance. Where it is missing (Node.js 20, or
// a host without `process`), a clone is still the empty object.
#pragma once

#include <node_api.h>

namespace quillet::binding {

// process.getBuiltinModule('node:worker_threads').markAsUncloneable, referenced, or null when
// any step is missing; leaves no exception pending.
napi_ref find_mark_uncloneable(napi_env env);

// Marks `object` with `mark`, the function find_mark_uncloneable found for this environment;
// does nothing when that is null.
void refuse_cloning(napi_env env, napi_ref mark, napi_value object);

}  // namespace quillet::binding
