// The Node-API version the module declares to the host when it is loaded.
//
// The members use nothing beyond Node-API 8. The declared version decides only when the host
// runs the finalizers of wrapped objects: for a module of version 8, 9 or 10, Node.js queues
// them until the event loop turns, so a synchronous loop that makes and drops instances keeps
// every one of them alive until it ends. For a module of the experimental version Node.js (from
// 20.10 on, through 26 at least) runs them during the collection itself, which it allows for
// finalizers that make no call into JavaScript, as this module's finalizer does; every member
// behaves the same under either version. A host that does not know the experimental version
// treats the module as one of Node-API 8.
#include <node_api.h>

EXTERN_C_START
NAPI_MODULE_EXPORT int32_t NODE_API_MODULE_GET_API_VERSION(void) {
  return NAPI_VERSION_EXPERIMENTAL;
}
EXTERN_C_END
