// The binding's own small layer over the Node-API C interface: the failure value of the
// boundary, the Error value it becomes for the class to throw, and the one function that throws
// from native code, at load only.
#pragma once

#include <node_api.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "error.h"

namespace quillet::binding {

// A Node-API status (0 to 21 as Node-API numbers them, any other number folded to 1024,
// "Unknown") and the message of the Error it becomes; for an engine failure, its kind too, which
// the Error carries by name as `kind`, and whether the kind gives the Error's code
// (QUILLET_<KIND>, the UTF-16 class's) rather than the status.
struct BindingError {
  int status;
  std::string message;
  std::optional<ErrorKind> kind = std::nullopt;
  bool coded_by_kind = false;
};

// Not a Node-API status: memory could not grow (the WebAssembly build, whose memory holds at
// most 4 GiB). Its code is "QUILLET_OUT_OF_MEMORY".
constexpr int kOutOfMemoryStatus = 2048;

template <typename T>
using Binding = std::expected<T, BindingError>;

std::unexpected<BindingError> binding_failure(napi_status status, std::string_view message);

namespace detail {

// The type a Node-API function writes its result to: the pointee of its last parameter.
template <typename Call>
struct NapiResult;

template <typename... Parameters>
struct NapiResult<napi_status (*)(Parameters...)> {
  using type = std::remove_pointer_t<
      std::tuple_element_t<sizeof...(Parameters) - 1, std::tuple<Parameters...>>>;
};

}  // namespace detail

// The checked call of the binding: runs the Node-API function `call` with `arguments` and a
// place for its result, which it gives back; a failed status becomes the binding's failure, made
// by `failure` (a message, or a function of the status for a message that costs something to
// make), and nothing reads the result after it. An exception the call left pending stays so.
template <typename Failure, typename Call, typename... Arguments>
Binding<typename detail::NapiResult<Call>::type> napi_result(const Failure& failure, Call call,
                                                             Arguments... arguments) {
  typename detail::NapiResult<Call>::type result{};
  if (const napi_status status = call(arguments..., &result); status != napi_ok) {
    if constexpr (std::is_invocable_v<const Failure&, napi_status>) {
      return failure(status);
    } else {
      return binding_failure(status, failure);
    }
  }
  return result;
}

// The same for a Node-API function that writes no one result.
template <typename Call, typename... Arguments>
Binding<void> napi_checked(std::string_view message, Call call, Arguments... arguments) {
  if (const napi_status status = call(arguments...); status != napi_ok) {
    return binding_failure(status, message);
  }
  return {};
}

// Engine failures of the byte-offset class reach JavaScript with the code "GenericFailure" and
// the engine's message.
BindingError to_binding_error(EngineError error);

// Failures of the UTF-16 engine (utf16_quillet.h) reach JavaScript with the code QUILLET_<KIND>
// and a message that starts with the call, `call` (the member and the values it read), then gives
// the engine's reason.
BindingError to_utf16_binding_error(std::string_view call, EngineError error);

// An Error whose message is the error's and whose `code` names its status, made and not thrown:
// a native function hands it back for the class to throw (see lib/quillet.js), so that no
// exception is ever pending inside a member. Null only where the host could not make it.
napi_value failure_value(napi_env env, const BindingError& error);

// Throws failure_value(error) when the module cannot register; an exception already pending
// (the host's own) is left as it is.
void throw_binding_error(napi_env env, const BindingError& error);

}  // namespace quillet::binding
