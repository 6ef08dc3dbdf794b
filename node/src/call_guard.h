// Whether the object a call uses can still be trusted. On a host where an allocation can fail
// without ending the process (the WebAssembly build, whose memory holds at most 4 GiB), a failed
// one leaves the frames of its call behind, and the object of that call perhaps half edited: that
// object is refused from then on. The call touched no other object, so they, and new ones, go on.
#pragma once

#include "held_quillet.h"
#include "napi_support.h"

namespace quillet::binding {

// Every native function starts with this: the call uses no object yet.
void start_call();

// A member's object, checked before the member uses it; it is the call's object from then on.
Binding<void> check_object_intact(HeldState& held);

}  // namespace quillet::binding
