// The binding's own small layer over the Node-API C interface: the failure value of the
// boundary, the Error value it becomes for the class to throw, and the one function that throws
// from native code, at load only.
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

// Not a Node-API status: a map handed in for composition does not read as one. Its code is
// "QUILLET_INVALID_MAP".
constexpr int kInvalidMapStatus = 2049;

template <typename T>
using Binding = std::expected<T, BindingError>;

std::unexpected<BindingError> binding_failure(napi_status status, std::string_view message);

// Engine failures all reach JavaScript with the code "GenericFailure".
BindingError to_binding_error(EngineError error);
// A composition's failure, with the code "QUILLET_INVALID_MAP".
BindingError to_invalid_map_error(EngineError error);

// An Error whose message is the error's and whose `code` names its status, made and not thrown:
// a native function hands it back for the class to throw (see lib/quillet.js), so that no
// exception is ever pending inside a member. Null only where the host could not make it.
napi_value failure_value(napi_env env, const BindingError& error);

// Throws failure_value(error) when the module cannot register; an exception already pending
// (the host's own) is left as it is.
void throw_binding_error(napi_env env, const BindingError& error);

}  // namespace quillet::binding
