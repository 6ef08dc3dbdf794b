#include "napi_support.h"

#include <array>

namespace quillet::binding {

namespace {

constexpr int kUnknownStatus = 1024;

constexpr std::array<std::string_view, 22> kStatusNames = {
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
};

std::string_view status_name(int status) {
  if (status == kOutOfMemoryStatus) return "QUILLET_OUT_OF_MEMORY";
  if (status >= 0 && status < static_cast<int>(kStatusNames.size())) return kStatusNames[status];
  return "Unknown";
}

}  // namespace

std::unexpected<BindingError> binding_failure(napi_status status, std::string_view message) {
  const int number = static_cast<int>(status);
  const bool known = number >= 0 && number < static_cast<int>(kStatusNames.size());
  return std::unexpected(BindingError{known ? number : kUnknownStatus, std::string(message)});
}

BindingError to_binding_error(EngineError error) {
  return BindingError{napi_generic_failure, error.message()};
}

// Each value needs the one before it, so the first the host refuses ends the making.
napi_value failure_value(napi_env env, const BindingError& error) {
  const std::string_view code = status_name(error.status);
  napi_value code_value = nullptr;
  napi_value message_value = nullptr;
  napi_value error_value = nullptr;
  if (napi_create_string_utf8(env, code.data(), code.size(), &code_value) != napi_ok ||
      napi_create_string_utf8(env, error.message.data(), error.message.size(), &message_value) !=
          napi_ok ||
      napi_create_error(env, code_value, message_value, &error_value) != napi_ok) {
    return nullptr;
  }
  return error_value;
}

void throw_binding_error(napi_env env, const BindingError& error) {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return;
  // napi_throw refuses only a null value, ruled out here; past a refusal the entry has nothing
  // left to try, so its status is not looked at.
  if (napi_value made = failure_value(env, error)) napi_throw(env, made);
}

}  // namespace quillet::binding
