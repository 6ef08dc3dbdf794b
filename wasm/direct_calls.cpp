#include "direct_calls.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "call_guard.h"
#include "held_quillet.h"
#include "napi_support.h"
#include "numbers.h"
#include "quillet.h"
#include "string_limit.h"

namespace quillet::binding {

namespace {

napi_env module_env = nullptr;

std::optional<BindingError> pending_failure;

// Texts up to this many bytes, given or rendered, pass through `scratch`; a longer one through
// `spill`, which holds it for one call (a given text) or until the JavaScript side has read it
// (a result), and is then released, so that the module keeps no copy of a long text.
constexpr std::size_t kScratchBytes = std::size_t{64} << 10;
alignas(16) std::array<char, kScratchBytes> scratch;
std::string spill;

void release_spill() {
  if (spill.capacity() != 0) spill = std::string();
}

// What a direct call returns for a failure it left pending: no edit's mark, length or byte
// count is negative.
constexpr int kFailed = -1;

int fail(BindingError error) {
  pending_failure = std::move(error);
  return kFailed;
}

// The object of a call, checked as members.cpp checks it; null when it is refused, its failure
// then pending.
HeldQuillet* held_for_call(HeldQuillet* held) {
  start_call();
  if (Binding<void> intact = check_object_intact(*held); !intact) {
    fail(std::move(intact.error()));
    return nullptr;
  }
  return held;
}

// The road of every edit: the object checked, the edit, the object's held bytes reported
// (failed edits too, since they may have split chunks), the given text released. 0 on success.
template <typename Edit>
int edit(HeldQuillet* given, const Edit& apply) {
  HeldQuillet* held = held_for_call(given);
  if (held == nullptr) return kFailed;
  Result<> done = apply(held->engine);
  report_held_bytes(module_env, *held);
  release_spill();
  if (!done) return fail(to_binding_error(std::move(done.error())));
  return 0;
}

napi_value take_failure(napi_env env, napi_callback_info) {
  if (!pending_failure) return nullptr;
  BindingError error = std::move(*pending_failure);
  pending_failure.reset();
  return failure_value(env, error);
}

}  // namespace

Binding<void> define_direct_calls(napi_env env, napi_value exports, std::string_view message) {
  module_env = env;
  Binding<napi_value> function = napi_result(message, napi_create_function, env, "takeFailure",
                                             NAPI_AUTO_LENGTH, take_failure, nullptr);
  if (!function) return std::unexpected(std::move(function.error()));
  return napi_checked(message, napi_set_named_property, env, exports, "takeFailure", *function);
}

// The exports. Positions arrive as the doubles JavaScript holds and are converted as the
// Node-API road converts them; a text as the address and byte length of its UTF-8 form.
extern "C" {

__attribute__((export_name("quillet_scratch"))) char* quillet_scratch() { return scratch.data(); }

__attribute__((export_name("quillet_scratch_bytes"))) std::uint32_t quillet_scratch_bytes() {
  return kScratchBytes;
}

// Room for a given text of `bytes` bytes, more than the scratch holds, for the next call on
// `held`, which it is charged to: an allocation that fails here refuses the object from then
// on, as reading the text inside the call would. Null when the object is refused.
__attribute__((export_name("quillet_text_space"))) char* quillet_text_space(HeldQuillet* held,
                                                                            std::uint32_t bytes) {
  if (held_for_call(held) == nullptr) return nullptr;
  spill.resize_and_overwrite(bytes, [](char*, std::size_t size) { return size; });
  return spill.data();
}

// `end`: 0 append, 1 prepend.
__attribute__((export_name("quillet_add_outside"))) int quillet_add_outside(HeldQuillet* held,
                                                                            int end,
                                                                            const char* content,
                                                                            std::uint32_t bytes) {
  static constexpr void (Quillet::*kAdds[])(std::string_view) = {&Quillet::append,
                                                                 &Quillet::prepend};
  return edit(held, [&](Quillet& engine) {
    (engine.*kAdds[end])({content, bytes});
    return Result<>{};
  });
}

// `side`: 0 appendLeft, 1 appendRight, 2 prependLeft, 3 prependRight.
__attribute__((export_name("quillet_insert"))) int quillet_insert(HeldQuillet* held, int side,
                                                                  double index, const char* content,
                                                                  std::uint32_t bytes) {
  static constexpr Result<> (Quillet::*kInserts[])(std::uint32_t, std::string_view) = {
      &Quillet::append_left, &Quillet::append_right, &Quillet::prepend_left,
      &Quillet::prepend_right};
  return edit(held, [&](Quillet& engine) {
    return (engine.*kInserts[side])(to_u32(index), {content, bytes});
  });
}

__attribute__((export_name("quillet_overwrite"))) int quillet_overwrite(HeldQuillet* held,
                                                                        double start, double end,
                                                                        const char* content,
                                                                        std::uint32_t bytes,
                                                                        bool content_only) {
  return edit(held, [&](Quillet& engine) {
    return engine.overwrite(to_i64(start), to_i64(end), {content, bytes},
                            OverwriteOptions{content_only});
  });
}

__attribute__((export_name("quillet_remove"))) int quillet_remove(HeldQuillet* held, double start,
                                                                  double end) {
  return edit(held, [&](Quillet& engine) { return engine.remove(to_i64(start), to_i64(end)); });
}

// The rendered length in bytes. Every byte of the rendered text is held in the module's memory,
// which holds at most 4 GiB, so it never reaches the 2^32 that the addon refuses.
__attribute__((export_name("quillet_length"))) double quillet_length(HeldQuillet* given) {
  HeldQuillet* held = held_for_call(given);
  if (held == nullptr) return kFailed;
  return static_cast<double>(held->engine.length());
}

// The byte length of the rendered text, which is at the scratch when it fits there and in the
// spill otherwise, until quillet_release_spill.
__attribute__((export_name("quillet_to_string"))) double quillet_to_string(HeldQuillet* given) {
  HeldQuillet* held = held_for_call(given);
  if (held == nullptr) return kFailed;
  std::string_view rendered;
  if (held->engine.length() <= kScratchBytes) {
    rendered = {scratch.data(), held->engine.render_to(scratch.data())};
  } else {
    spill = held->engine.render();
    rendered = spill;
  }
  if (Binding<void> fits = fits_in_string(rendered); !fits) {
    release_spill();
    return fail(std::move(fits.error()));
  }
  return static_cast<double>(rendered.size());
}

__attribute__((export_name("quillet_spill"))) const char* quillet_spill() { return spill.data(); }

__attribute__((export_name("quillet_release_spill"))) void quillet_release_spill() {
  release_spill();
}

}  // extern "C"

}  // namespace quillet::binding
