// What one environment (the main thread or a worker) holds of the module, its instance data:
// the class reference, the host's function that marks an object uncloneable (see uncloneable.h),
// the keys of option objects, the instances its constructor wrapped, and whether its host's
// value conversions check types on their own.
//
// The set of live instances is the receiver check of every member. napi_unwrap hands out
// whatever any module wrapped into an object; a pointer found in the set is one of ours, made
// here and not yet finalized, since no two live objects share an address. A hash lookup costs a
// fraction of the type-tag check it replaces, which reads a second private property of the
// object and compares a 128-bit tag held in a BigInt.
//
// The state ends when both the environment's teardown and the finalizers of all its instances
// have run, in whichever order the host runs them.
#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>

#include "address_set.h"

namespace quillet::binding {

// The properties the members read from option objects.
enum class OptionKey : std::size_t { ContentOnly, File, SourceRoot, Source, IncludeContent, Hires };
constexpr std::array<const char*, 6> kOptionKeyNames = {"contentOnly", "file",           "sourceRoot",
                                                        "source",      "includeContent", "hires"};

class Environment {
 public:
  // Asks the host once whether its conversions refuse values of other types (see coerces).
  static Environment* make(napi_env env);

  // Node.js's conversions refuse a value of another type (napi_get_value_uint32 of a string
  // fails with napi_number_expected); Deno's napi_get_value_uint32 coerces instead ("1" to 1,
  // undefined to 0). Where any conversion coerces, every argument's type is tested first.
  bool coerces() const { return coerces_; }

  // Keeps the class alive for as long as the environment lives.
  void keep_class(napi_ref reference) { class_reference_ = reference; }
  // The host's function that marks an object uncloneable, or null where it has none; looked up
  // at the environment's first construction, not at load: finding it loads worker_threads, some
  // milliseconds that a require of the package should not pay.
  napi_ref mark_uncloneable(napi_env env);

  // The key as a string made once, or null where the host keeps no reference to a string (it
  // must then be named at every call). A key named at every call is made from its UTF-8 form and
  // looked up in the host's table of names each time: a third of an overwrite's cost.
  napi_value option_key(napi_env env, OptionKey key) const;

  void adopt(const void* instance) { live_.insert(instance); }
  bool holds(const void* native) const { return live_.contains(native); }

  // The finalizer of an instance's native object (wrapped with the environment as its hint) and
  // the finalizer of the instance data.
  static void finalize_instance(napi_env env, void* instance, void* environment);
  static void finalize_environment(napi_env env, void* environment, void*);

 private:
  explicit Environment(bool coerces) : coerces_(coerces) {}

  void keep_option_keys(napi_env env);

  void end_if_unused();

  AddressSet live_;
  napi_ref class_reference_ = nullptr;
  napi_ref mark_uncloneable_ = nullptr;
  bool mark_uncloneable_sought_ = false;
  std::array<napi_ref, kOptionKeyNames.size()> option_keys_{};
  bool coerces_;
  bool torn_down_ = false;
};

}  // namespace quillet::binding
