// The Node-API version the module declares to the host when it is loaded.
//
// The members use nothing beyond Node-API 8, the version it is built against and declares, which
// every Node.js from 18 on loads, and so do Bun and Deno. The declared version decides when the
// host runs the finalizers of wrapped objects. For a module of version 8, 9 or 10, Node.js queues
// them until the event loop turns. For a module of the experimental version it runs them during the
// collection itself, and that is not safe for this module: from the moment a member throws (or
// a getter of the caller's options throws inside it) until the member returns, Node.js holds
// the exception as the module's, and delivers it from the next call into the module, a
// finalizer included. A collection in that window, which any allocation can start (the host's
// own, as it raises the exception), then ends the process with a fatal error. So a synchronous
// loop that makes and drops instances keeps every one alive until it yields; each instance's
// memory is reported to the host all the same (see held_quillet.h), so that it collects them as
// soon as the loop lets it.
#include <node_api.h>

EXTERN_C_START
NAPI_MODULE_EXPORT int32_t NODE_API_MODULE_GET_API_VERSION(void) { return NAPI_VERSION; }
EXTERN_C_END
