// The Node-API version the module declares to the host when it is loaded.
//
// The members use nothing beyond Node-API 8, the version they are built against. The module
// declares the experimental version all the same, for one effect of it: Node.js then runs the
// finalizers of the instances' handles during the collection that finds them dropped, where for
// a module of version 8 to 10 it queues them until the event loop turns, so that a synchronous
// loop which makes and drops instances would keep every one alive until it yields. Every Node.js
// from 20 on, Bun and Deno load a module of the experimental version.
//
// A finalizer run during collection must not touch the JavaScript heap nor run JavaScript: it may
// call only the functions Node-API marks as taking a basic environment. The one finalizer,
// finalize_held, calls napi_adjust_external_memory and frees the native object, nothing
// else. Node.js also re-raises from such a finalizer any exception the module left pending
// (napi_throw, or a call into JavaScript that threw), which aborts the process; no native
// function of the module leaves one (failures come back as values), and the one place that
// throws, the module's registration, runs before any instance exists.
#include <node_api.h>

EXTERN_C_START
NAPI_MODULE_EXPORT int32_t NODE_API_MODULE_GET_API_VERSION(void) {
  return NAPI_VERSION_EXPERIMENTAL;
}
EXTERN_C_END
