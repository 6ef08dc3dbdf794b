/*
 * Looks up the host's function for marking objects uncloneable and applies it to objects.
 * find_mark_uncloneable keeps the function in a reference, and refuse_cloning takes it back out of
 * that reference on each call. A failed lookup yields a null reference, which turns the marking
 * into a no-op.
 */
#include "uncloneable.h"

namespace quillet::binding {

namespace {

bool is_function(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  return napi_typeof(env, value, &type) == napi_ok && type == napi_function;
}

napi_value lookup_mark_uncloneable(napi_env env) {
  napi_value global = nullptr;
  napi_value process = nullptr;
  napi_value get_builtin_module = nullptr;
  // Each step needs the handle the one before it filled, so the chain stops at the first failure.
  // A missing property reads as undefined with napi_ok, which is why the function type is checked
  // separately.
  if (napi_get_global(env, &global) != napi_ok ||
      napi_get_named_property(env, global, "process", &process) != napi_ok ||
      napi_get_named_property(env, process, "getBuiltinModule", &get_builtin_module) != napi_ok ||
      !is_function(env, get_builtin_module)) {
    return nullptr;
  }
  napi_value name = nullptr;
  napi_value module = nullptr;
  napi_value mark = nullptr;
  // getBuiltinModule is called with `process` as its receiver, as a script's own method call would
  // do.
  if (napi_create_string_utf8(env, "node:worker_threads", NAPI_AUTO_LENGTH, &name) != napi_ok ||
      napi_call_function(env, process, get_builtin_module, 1, &name, &module) != napi_ok ||
      napi_get_named_property(env, module, "markAsUncloneable", &mark) != napi_ok ||
      !is_function(env, mark)) {
    return nullptr;
  }
  return mark;
}

}  // namespace

napi_ref find_mark_uncloneable(napi_env env) {
  napi_value mark = lookup_mark_uncloneable(env);
  // A step that threw (a getter on `process`, say) must not fail the load.
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value ignored = nullptr;
    napi_get_and_clear_last_exception(env, &ignored);
  }
  napi_ref reference = nullptr;
  // The initial count of 1 makes the reference strong, so the function cannot be collected between
  // calls; a plain handle would not outlive its scope.
  if (mark == nullptr || napi_create_reference(env, mark, 1, &reference) != napi_ok) return nullptr;
  return reference;
}

void refuse_cloning(napi_env env, napi_ref reference, napi_value object) {
  napi_value mark = nullptr;
  if (reference == nullptr || napi_get_reference_value(env, reference, &mark) != napi_ok) return;
  napi_value ignored = nullptr;
  // It only sets a private mark on an object, and cannot throw for one.
  napi_call_function(env, object, mark, 1, &object, &ignored);
}

}  // namespace quillet::binding
