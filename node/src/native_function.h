// The road of every native function of both classes (members.cpp, utf16_members.cpp): the
// arguments read, the body run, and its failure made a value. Nothing is thrown.
#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "arguments.h"
#include "call_guard.h"
#include "held_quillet.h"
#include "members.h"
#include "napi_support.h"

namespace quillet::binding {

template <typename T>
std::unexpected<BindingError> forward(Binding<T>& failed) {
  return std::unexpected(std::move(failed.error()));
}

template <std::size_t Count>
using Arguments = std::array<napi_value, Count>;

inline constexpr std::string_view kCallInfoFailed = "Failed to initialize napi function call.";

// The arguments (undefined where the caller gave fewer), then the body.
template <std::size_t Count, Binding<napi_value> (*body)(napi_env, const Arguments<Count>&)>
napi_value native_function(napi_env env, napi_callback_info info) {
  Binding<napi_value> result = [&]() -> Binding<napi_value> {
    start_call();
    Arguments<Count> args{};
    std::size_t count = Count;
    Binding<void> called = napi_checked(kCallInfoFailed, napi_get_cb_info, env, info, &count,
                                        args.data(), nullptr, nullptr);
    if (!called) return forward(called);
    return body(env, args);
  }();
  return result ? *result : failure_value(env, result.error());
}

template <typename Engine, std::size_t Count>
using MemberBody = Binding<napi_value> (*)(napi_env, Held<Engine>&, const Arguments<Count>&);

// A member: the native object behind the handle in the first argument, then the body. A member
// that may change the object's held bytes reports them (see held_quillet.h): every edit, failed
// ones too since they may have split chunks, and the maps, whose first call finds the line
// offsets the object keeps from then on.
template <typename Engine, std::size_t Count, MemberBody<Engine, Count> body, bool reports>
Binding<napi_value> with_held(napi_env env, const Arguments<Count>& args) {
  Binding<void*> handle = read_handle(env, args[0]);
  if (!handle) return forward(handle);
  auto& held = *static_cast<Held<Engine>*>(*handle);
  if (Binding<void> intact = check_object_intact(held); !intact) return forward(intact);
  Binding<napi_value> done = body(env, held, args);
  if constexpr (reports) report_held_bytes(env, held);
  return done;
}

template <typename Engine, std::size_t Count, MemberBody<Engine, Count> body, bool reports = false>
constexpr NativeFunction member(const char* name) {
  return {name, native_function<Count, with_held<Engine, Count, body, reports>>};
}

// The construction: `made` is the new engine object, whose handle is returned. Its texts are read
// before it is allocated: a read that runs out of memory leaves the call without unwinding on the
// WebAssembly build (see call_guard.h), and would leak the object.
template <typename Engine>
Binding<napi_value> make_handle(napi_env env, Held<Engine>* made) {
  constexpr std::string_view kConstructorFailed = "Failed to initialize class `constructor`";
  Binding<napi_value> handle = napi_result(kConstructorFailed, napi_create_external, env, made,
                                           finalize_held<Engine>, nullptr);
  if (!handle) {
    delete made;
    return handle;
  }
  report_held_bytes(env, *made);
  return handle;
}

}  // namespace quillet::binding
