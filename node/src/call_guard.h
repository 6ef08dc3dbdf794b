// Whether the module's memory can still be trusted at the start of a call: on a host where an
// allocation can fail without ending the process (the WebAssembly build, whose memory holds at
// most 4 GiB), a failed one left the frames of its call behind, an edit perhaps half done, and
// every later call is refused.
#pragma once

#include "napi_support.h"

namespace quillet::binding {

Binding<void> check_memory_intact();

}  // namespace quillet::binding
