// The native side of one instance of either class: the engine object (the byte-offset Quillet or
// the UTF-16 Utf16Quillet), and the bytes of it that the host was last told of.
//
// The host sees only the few bytes of the external that holds an engine object; untold, its
// collector would let thousands of dropped instances that hold megabytes each pile up before it
// ran. So the binding tells it with napi_adjust_external_memory: the whole estimate at
// construction, the change after an edit once it exceeds a step, and everything reported when
// the finalizer frees the object. The step grows with the object, so a long run of edits makes
// a report only every time the object grows by an eighth: the check itself costs a comparison.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "quillet.h"
#include "utf16_quillet.h"

namespace quillet::binding {

// What the binding keeps of every object, whatever its engine.
struct HeldState {
  std::int64_t reported = 0;  // bytes
  // Bytes of an allocation that failed in a call on the object, 0 while none has (only where an
  // allocation can fail without ending the process, see call_guard.h): the engine may then be
  // half edited, so every member refuses it and it is never freed.
  std::size_t failed_allocation = 0;
};

template <typename Engine>
struct Held : HeldState {
  template <typename... Made>
  explicit Held(Made&&... made) : engine(std::forward<Made>(made)...) {}

  Engine engine;
};

using HeldQuillet = Held<Quillet>;
using HeldUtf16Quillet = Held<Utf16Quillet>;

// Reports how far the object's held bytes (now `bytes`) moved since the last report, if by more
// than a step; always when nothing was reported yet. A report the host refuses is skipped: the
// member that made the edit still succeeds.
void report_held_bytes(napi_env env, HeldState& held, std::size_t bytes);

template <typename Engine>
void report_held_bytes(napi_env env, Held<Engine>& held) {
  report_held_bytes(env, held, held.engine.held_bytes());
}

// Gives back what was reported of the object; says whether it may be freed, which it may not
// when a failed allocation left it in an unknown state (its destructor could free what it no
// longer owns).
bool release_held_bytes(napi_env env, HeldState& held);

// The finalizer of an instance's handle (an external). Node.js runs it during the collection
// that finds the instance dropped (see module_version.cpp), so it calls nothing but
// napi_adjust_external_memory, which Node-API allows there; the WebAssembly build's host runs it
// between tasks.
template <typename Engine>
void finalize_held(napi_env env, void* object, void*) {
  auto* held = static_cast<Held<Engine>*>(object);
  if (release_held_bytes(env, *held)) delete held;
}

}  // namespace quillet::binding
