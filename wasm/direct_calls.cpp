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
#include "shared_members.h"
#include "string_limit.h"
#include "utf16_call.h"
#include "utf16_quillet.h"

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

// The object of a call, checked as native_function.h checks it; null when it is refused, its
// failure then pending.
template <typename Held>
Held* held_for_call(Held* held) {
  start_call();
  if (Binding<void> intact = check_object_intact(*held); !intact) {
    fail(std::move(intact.error()));
    return nullptr;
  }
  return held;
}

// An engine failure as each class reports it: the UTF-16 class names the call and the values
// it read (see utf16_members.cpp), which `called` writes only then.
template <typename Called>
BindingError engine_failure(Quillet&, EngineError error, const Called&) {
  return to_binding_error(std::move(error));
}

template <typename Called>
BindingError engine_failure(Utf16Quillet&, EngineError error, const Called& called) {
  return to_utf16_binding_error(called(), std::move(error));
}

// The road of every edit: the object checked, the edit, the object's held bytes reported
// (failed edits too, since they may have split chunks), the given text released. 0 on success.
template <typename Engine, typename Edit, typename Called>
int edit(Held<Engine>* given, const Edit& apply, const Called& called) {
  Held<Engine>* held = held_for_call(given);
  if (held == nullptr) return kFailed;
  Result<> done = apply(held->engine);
  report_held_bytes(module_env, *held);
  release_spill();
  if (!done) return fail(engine_failure(held->engine, std::move(done.error()), called));
  return 0;
}

// The edits and reads both classes make alike, on a Held<Quillet> or a Held<Utf16Quillet>.
// Positions are in the class's unit, arriving as the doubles JavaScript holds and converted as
// the Node-API road converts them; a text arrives as the address and byte length of its UTF-8
// form.
template <typename Engine>
struct DirectCalls {
  using HeldEngine = Held<Engine>;

  // `end`: 0 append, 1 prepend.
  static int add_outside(HeldEngine* held, int end, const char* content, std::uint32_t bytes) {
    static constexpr void (Quillet::*kAdds[])(std::string_view) = {&Quillet::append,
                                                                   &Quillet::prepend};
    return edit(
        held,
        [&](Engine& engine) {
          (bytes_of(engine).*kAdds[end])({content, bytes});
          return Result<>{};
        },
        [] { return std::string(); });
  }

  // `side`: 0 appendLeft, 1 appendRight, 2 prependLeft, 3 prependRight.
  static int insert(HeldEngine* held, int side, double index, const char* content,
                    std::uint32_t bytes) {
    static constexpr Result<> (Engine::*kInserts[])(std::uint32_t, std::string_view) = {
        &Engine::append_left, &Engine::append_right, &Engine::prepend_left, &Engine::prepend_right};
    static constexpr std::string_view kNames[] = {"appendLeft", "appendRight", "prependLeft",
                                                  "prependRight"};
    const std::uint32_t at = to_u32(index);
    return edit(
        held,
        [&](Engine& engine) {
          return (engine.*kInserts[side])(at, {content, bytes});
        },
        [&] { return utf16_call(kNames[side], {std::to_string(at)}); });
  }

  static int overwrite(HeldEngine* held, double start, double end, const char* content,
                       std::uint32_t bytes, OverwriteOptions options) {
    const std::int64_t from = to_i64(start);
    const std::int64_t to = to_i64(end);
    return edit(
        held,
        [&](Engine& engine) {
          return engine.overwrite(from, to, {content, bytes}, options);
        },
        [&] {
          return utf16_call("overwrite", {std::to_string(from), std::to_string(to)});
        });
  }

  static int remove(HeldEngine* held, double start, double end) {
    const std::int64_t from = to_i64(start);
    const std::int64_t to = to_i64(end);
    return edit(
        held, [&](Engine& engine) { return engine.remove(from, to); },
        [&] {
          return utf16_call("remove", {std::to_string(from), std::to_string(to)});
        });
  }

  // The length in the class's unit. Every byte of the rendered text is held in the module's
  // memory, which holds at most 4 GiB, and a UTF-16 code unit takes a byte at least, so it never
  // reaches the 2^32 that the addon refuses.
  static double length(HeldEngine* given) {
    HeldEngine* held = held_for_call(given);
    if (held == nullptr) return kFailed;
    return static_cast<double>(held->engine.length());
  }

  // The byte length of the rendered text, which is at the scratch when it fits there and in the
  // spill otherwise, until quillet_release_spill.
  static double to_string(HeldEngine* given) {
    HeldEngine* held = held_for_call(given);
    if (held == nullptr) return kFailed;
    const Quillet& engine = bytes_of(held->engine);
    std::string_view rendered;
    if (engine.length() <= kScratchBytes) {
      release_spill();
      rendered = {scratch.data(), engine.render_to(scratch.data())};
    } else {
      spill = engine.render();
      rendered = spill;
    }
    if (Binding<void> fits = fits_in_string(rendered); !fits) {
      release_spill();
      return fail(std::move(fits.error()));
    }
    return static_cast<double>(rendered.size());
  }
};

using Bytes = DirectCalls<Quillet>;
using Utf16 = DirectCalls<Utf16Quillet>;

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

// The exports: those of the byte-offset class, then quillet_utf16_* of the UTF-16 class.
extern "C" {

__attribute__((export_name("quillet_scratch"))) char* quillet_scratch() { return scratch.data(); }

__attribute__((export_name("quillet_scratch_bytes"))) std::uint32_t quillet_scratch_bytes() {
  return kScratchBytes;
}

// Room for a given text of `bytes` bytes, more than the scratch holds, for the next call on
// `held` (of either class), which it is charged to: an allocation that fails here refuses the
// object from then on, as reading the text inside the call would. Null when the object is
// refused.
__attribute__((export_name("quillet_text_space"))) char* quillet_text_space(HeldState* held,
                                                                            std::uint32_t bytes) {
  if (held_for_call(held) == nullptr) return nullptr;
  spill.resize_and_overwrite(bytes, [](char*, std::size_t size) { return size; });
  return spill.data();
}

__attribute__((export_name("quillet_spill"))) const char* quillet_spill() { return spill.data(); }

__attribute__((export_name("quillet_release_spill"))) void quillet_release_spill() {
  release_spill();
}

__attribute__((export_name("quillet_add_outside"))) int quillet_add_outside(HeldQuillet* held,
                                                                            int end,
                                                                            const char* content,
                                                                            std::uint32_t bytes) {
  return Bytes::add_outside(held, end, content, bytes);
}
__attribute__((export_name("quillet_insert"))) int quillet_insert(HeldQuillet* held, int side,
                                                                  double index, const char* content,
                                                                  std::uint32_t bytes) {
  return Bytes::insert(held, side, index, content, bytes);
}
__attribute__((export_name("quillet_overwrite"))) int quillet_overwrite(HeldQuillet* held,
                                                                        double start, double end,
                                                                        const char* content,
                                                                        std::uint32_t bytes,
                                                                        bool content_only) {
  return Bytes::overwrite(held, start, end, content, bytes, OverwriteOptions{content_only});
}
__attribute__((export_name("quillet_remove"))) int quillet_remove(HeldQuillet* held, double start,
                                                                  double end) {
  return Bytes::remove(held, start, end);
}
__attribute__((export_name("quillet_length"))) double quillet_length(HeldQuillet* held) {
  return Bytes::length(held);
}
__attribute__((export_name("quillet_to_string"))) double quillet_to_string(HeldQuillet* held) {
  return Bytes::to_string(held);
}

__attribute__((export_name("quillet_utf16_add_outside"))) int quillet_utf16_add_outside(
    HeldUtf16Quillet* held, int end, const char* content, std::uint32_t bytes) {
  return Utf16::add_outside(held, end, content, bytes);
}
__attribute__((export_name("quillet_utf16_insert"))) int quillet_utf16_insert(
    HeldUtf16Quillet* held, int side, double index, const char* content, std::uint32_t bytes) {
  return Utf16::insert(held, side, index, content, bytes);
}
__attribute__((export_name("quillet_utf16_overwrite"))) int quillet_utf16_overwrite(
    HeldUtf16Quillet* held, double start, double end, const char* content, std::uint32_t bytes,
    bool content_only, bool store_name) {
  return Utf16::overwrite(held, start, end, content, bytes,
                          OverwriteOptions{.content_only = content_only, .store_name = store_name});
}
__attribute__((export_name("quillet_utf16_remove"))) int quillet_utf16_remove(
    HeldUtf16Quillet* held, double start, double end) {
  return Utf16::remove(held, start, end);
}
__attribute__((export_name("quillet_utf16_length"))) double quillet_utf16_length(
    HeldUtf16Quillet* held) {
  return Utf16::length(held);
}
__attribute__((export_name("quillet_utf16_to_string"))) double quillet_utf16_to_string(
    HeldUtf16Quillet* held) {
  return Utf16::to_string(held);
}

}  // extern "C"

}  // namespace quillet::binding
