// The native side of one instance of the class: the engine object, and the bytes of it that
// the host was last told of.
//
// The host sees only the few bytes of the external that holds a Quillet; untold, its
// collector would let thousands of dropped instances that hold megabytes each pile up before it
// ran. So the binding tells it with napi_adjust_external_memory: the whole estimate at
// construction, the change after an edit once it exceeds a step, and everything reported when
// the finalizer frees the object. The step grows with the object, so a long run of edits makes
// a report only every time the object grows by an eighth: the check itself costs a comparison.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "quillet.h"

namespace quillet::binding {

struct HeldQuillet {
  explicit HeldQuillet(std::string original) : engine(std::move(original)) {}

  Quillet engine;
  std::int64_t reported = 0;  // bytes
  // Bytes of an allocation that failed in a call on the object, 0 while none has (only where an
  // allocation can fail without ending the process, see call_guard.h): the engine may then be
  // half edited, so every member refuses it and it is never freed.
  std::size_t failed_allocation = 0;
};

// Reports how far the object's held bytes moved since the last report, if by more than a step;
// always when nothing was reported yet. A report the host refuses is skipped: the member that
// made the edit still succeeds.
void report_held_bytes(napi_env env, HeldQuillet& held);

// Gives back what was reported and frees the object, unless a failed allocation left it in an
// unknown state (its destructor could free what it no longer owns), from the finalizer of the
// instance's handle (an external). Node.js runs it during the collection that finds the instance
// dropped (see module_version.cpp), so it calls nothing but napi_adjust_external_memory, which
// Node-API allows there; the WebAssembly build's host runs it between tasks.
void finalize_held_quillet(napi_env env, void* object, void* hint);

}  // namespace quillet::binding
