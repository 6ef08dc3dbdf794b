// The Node-API version the module declares to the host when it is loaded.
//
// The members use nothing beyond Node-API 8, the version it is built against and declares, which
// every Node.js from 18 on loads, and so do Bun and Deno. The declared version decides when the
// host runs the finalizers of the instances' handles. For a module of version 8, 9 or 10,
// Node.js queues them until the event loop turns; for one of the experimental version it runs
// them during the collection itself, where a finalizer may call nothing that runs JavaScript.
// Queued, a synchronous loop that makes and drops instances keeps every one alive until it
// yields; each instance's memory is reported to the host all the same (see held_quillet.h), so
// that it collects them as soon as the loop lets it.
#include <node_api.h>

EXTERN_C_START
NAPI_MODULE_EXPORT int32_t NODE_API_MODULE_GET_API_VERSION(void) { return NAPI_VERSION; }
EXTERN_C_END
