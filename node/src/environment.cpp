#include "environment.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__) || defined(__APPLE__)
#include <dlfcn.h>
#endif

#include "held_quillet.h"
#include "uncloneable.h"

namespace quillet::binding {

namespace {

// Each conversion the binding uses, given a value of a type it must refuse.
bool conversions_coerce(napi_env env) {
  napi_value digit = nullptr;
  napi_value number = nullptr;
  if (napi_create_string_latin1(env, "1", 1, &digit) != napi_ok ||
      napi_create_uint32(env, 1, &number) != napi_ok) {
    return true;
  }
  std::uint32_t u32 = 0;
  std::int64_t i64 = 0;
  std::size_t length = 0;
  bool flag = false;
  return napi_get_value_uint32(env, digit, &u32) == napi_ok ||
         napi_get_value_int64(env, digit, &i64) == napi_ok ||
         napi_get_value_string_utf8(env, number, nullptr, 0, &length) == napi_ok ||
         napi_get_value_bool(env, number, &flag) == napi_ok;
}

using MakeKey = napi_status (*)(napi_env, const char*, std::size_t, napi_value*);

// Node-API's property keys (Node.js 20.18, 22.9 and later) are internalized strings, which a
// property read takes as they are; any other string is looked up in the host's table of
// names at every read. The function is experimental on Node.js 20 and 22, so it is looked up in
// the process rather than linked (not done on Windows, nor in the WebAssembly build, whose keys
// are made as plain strings).
MakeKey property_key_maker() {
#if defined(__linux__) || defined(__APPLE__)
  if (auto* found = dlsym(RTLD_DEFAULT, "node_api_create_property_key_latin1")) {
    return reinterpret_cast<MakeKey>(found);
  }
#endif
  return napi_create_string_latin1;
}

}  // namespace

Environment* Environment::make(napi_env env) {
  auto* environment = new Environment(conversions_coerce(env));
  environment->keep_option_keys(env);
  return environment;
}

// References to strings need a module of the experimental Node-API version (or 10) and a host
// that allows them; where one is refused, that key stays null.
void Environment::keep_option_keys(napi_env env) {
  static const MakeKey make_key = property_key_maker();
  for (std::size_t i = 0; i < option_keys_.size(); ++i) {
    napi_value key = nullptr;
    if (make_key(env, kOptionKeyNames[i], std::strlen(kOptionKeyNames[i]), &key) != napi_ok ||
        napi_create_reference(env, key, 1, &option_keys_[i]) != napi_ok) {
      option_keys_[i] = nullptr;
    }
  }
}

napi_value Environment::option_key(napi_env env, OptionKey key) const {
  const napi_ref reference = option_keys_[static_cast<std::size_t>(key)];
  napi_value value = nullptr;
  if (reference == nullptr || napi_get_reference_value(env, reference, &value) != napi_ok) return nullptr;
  return value;
}

napi_ref Environment::mark_uncloneable(napi_env env) {
  if (!mark_uncloneable_sought_) {
    mark_uncloneable_ = find_mark_uncloneable(env);
    mark_uncloneable_sought_ = true;
  }
  return mark_uncloneable_;
}

void Environment::finalize_instance(napi_env env, void* instance, void* environment) {
  auto* self = static_cast<Environment*>(environment);
  self->live_.erase(instance);
  finalize_held_quillet(env, instance, nullptr);
  self->end_if_unused();
}

void Environment::finalize_environment(napi_env env, void* environment, void*) {
  auto* self = static_cast<Environment*>(environment);
  const auto release = [env](napi_ref& reference) {
    if (reference != nullptr) napi_delete_reference(env, reference);
    reference = nullptr;
  };
  release(self->class_reference_);
  release(self->mark_uncloneable_);
  for (napi_ref& key : self->option_keys_) release(key);
  self->torn_down_ = true;
  self->end_if_unused();
}

void Environment::end_if_unused() {
  if (torn_down_ && live_.size() == 0) delete this;
}

}  // namespace quillet::binding
