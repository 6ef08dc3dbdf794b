// The binding's own small layer over the Node-API C interface: the failure value of the
// boundary and the one function that turns it into a JavaScript exception.
#pragma once

#include <node_api.h>

#include <expected>
#include <string>
#include <string_view>

#include "error.h"

namespace quillet::binding {

// A Node-API status (0 to 21 as Node-API numbers them, any other number folded to 1024,
// "Unknown") and the message of the Error it becomes.
struct BindingError {
  int status;
  std::string message;
};

// Not a Node-API status: memory could not grow (the WebAssembly build, whose memory holds at
// most 4 GiB). Its code is "QUILLET_OUT_OF_MEMORY".
constexpr int kOutOfMemoryStatus = 2048;

template <typename T>
using Binding = std::expected<T, BindingError>;

std::unexpected<BindingError> binding_failure(napi_status status, std::string_view message);

// Engine failures all reach JavaScript with the code "GenericFailure".
BindingError to_binding_error(EngineError error);

// Leaves an Error pending whose message is the error's and whose `code` names its status. An
// exception already pending (a getter or the host threw) is left as it is: that is the one the
// caller must see.
void throw_binding_error(napi_env env, BindingError error);

}  // namespace quillet::binding
