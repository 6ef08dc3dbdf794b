/*
 * Carries failures from native code to JavaScript. Failed host calls and engine errors are first
 * made into a BindingError, a plain value that needs no host call. failure_value later turns it
 * into an Error object, choosing the code from either the status or the error kind, and
 * throw_binding_error throws that object unless an exception is already pending.
 */
#include "napi_support.h"

#include <array>
#include <string>

namespace quillet::binding {

namespace {

// Lies outside the name table, so status_name gives "Unknown" for it.
constexpr int kUnknownStatus = 1024;

// The position is the status number, so the order must follow napi_status: index 9 is
// GenericFailure, the name of napi_generic_failure.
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
  // Tested first because 2048 is past the end of the table and would otherwise read as "Unknown".
  if (status == kOutOfMemoryStatus) return "QUILLET_OUT_OF_MEMORY";
  if (status >= 0 && status < static_cast<int>(kStatusNames.size())) return kStatusNames[status];
  return "Unknown";
}

// QUILLET_ and the kind's name in capitals, a "_" before each capital inside it: OutOfRange gives
// QUILLET_OUT_OF_RANGE.
std::string kind_code(ErrorKind kind) {
  std::string code = "QUILLET";
  for (const char c : kind_name(kind)) {
    // The first capital gets its "_" here too, which is why the code starts without a trailing
    // one.
    if (c >= 'A' && c <= 'Z') code += '_';
    code += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return code;
}

}  // namespace

std::unexpected<BindingError> binding_failure(napi_status status, std::string_view message) {
  // Status 21 is kept and 22 becomes 1024. kOutOfMemoryStatus would be folded as well, so an error
  // with that status has to be built as a BindingError directly.
  const int number = static_cast<int>(status);
  const bool known = number >= 0 && number < static_cast<int>(kStatusNames.size());
  return std::unexpected(BindingError{known ? number : kUnknownStatus, std::string(message)});
}

BindingError to_binding_error(EngineError error) {
  // coded_by_kind stays false, so the Error's code comes from the status while its kind property
  // is still set.
  return BindingError{napi_generic_failure, error.message(), error.kind};
}

BindingError to_utf16_binding_error(std::string_view call, EngineError error) {
  std::string message(call);
  message += ": ";
  // Without a reason from the engine, the general text of the kind completes the message.
  message += error.reason.value_or(std::string(kind_text(error.kind)));
  return BindingError{napi_generic_failure, std::move(message), error.kind, true};
}

// Each value needs the one before it, so the first the host refuses ends the making.
napi_value failure_value(napi_env env, const BindingError& error) {
  // The kind is read unchecked here: whoever sets coded_by_kind must also set kind, as
  // to_utf16_binding_error does.
  const std::string code =
      error.coded_by_kind ? kind_code(*error.kind) : std::string(status_name(error.status));
  napi_value code_value = nullptr;
  napi_value message_value = nullptr;
  napi_value error_value = nullptr;
  if (napi_create_string_utf8(env, code.data(), code.size(), &code_value) != napi_ok ||
      napi_create_string_utf8(env, error.message.data(), error.message.size(), &message_value) !=
          napi_ok ||
      napi_create_error(env, code_value, message_value, &error_value) != napi_ok) {
    return nullptr;
  }
  if (error.kind) {
    const std::string_view name = kind_name(*error.kind);
    napi_value kind_value = nullptr;
    if (napi_create_string_utf8(env, name.data(), name.size(), &kind_value) != napi_ok ||
        napi_set_named_property(env, error_value, "kind", kind_value) != napi_ok) {
      return nullptr;
    }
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
