// What the module keeps for each environment (main thread or worker) that loads it, as the
// environment's instance data: freed with the environment.
#pragma once

#include <node_api.h>

namespace quillet::binding {

struct EnvironmentData {
  napi_ref class_reference = nullptr;   // keeps the class alive as long as the environment
  napi_ref mark_uncloneable = nullptr;  // see uncloneable.h; null where the host has none
};

inline void delete_environment_data(napi_env env, void* data, void*) {
  auto* held = static_cast<EnvironmentData*>(data);
  if (held->class_reference != nullptr) napi_delete_reference(env, held->class_reference);
  if (held->mark_uncloneable != nullptr) napi_delete_reference(env, held->mark_uncloneable);
  delete held;
}

}  // namespace quillet::binding
