#include "utf16_chain_members.h"

#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arguments.h"
#include "held_quillet.h"
#include "native_function.h"
#include "results.h"
#include "shared_members.h"
#include "utf16_call.h"
#include "utf16_quillet.h"
#include "utf8.h"

namespace quillet::binding {

namespace {

using Utf16 = Utf16Quillet;

// The length of an array the class made.
std::uint32_t array_length(napi_env env, napi_value array) {
  std::uint32_t length = 0;
  expect_converted(napi_get_array_length(env, array, &length));
  return length;
}

napi_value element(napi_env env, napi_value array, std::uint32_t index) {
  napi_value value = nullptr;
  expect_converted(napi_get_element(env, array, index, &value));
  return value;
}

Binding<napi_value> has_changed(napi_env env, HeldUtf16Quillet& held, const Arguments<1>&) {
  return create_boolean(env, held.engine.bytes().has_changed());
}

Binding<napi_value> clone(napi_env env, HeldUtf16Quillet& held, const Arguments<1>&) {
  return make_handle(env, new HeldUtf16Quillet(held.engine.clone()));
}

Binding<napi_value> slice(napi_env env, HeldUtf16Quillet& held, const Arguments<3>& args) {
  const RangeArguments read = read_range(env, args);
  Result<std::string> sliced = held.engine.slice(read.start, read.end);
  if (!sliced) {
    return std::unexpected(to_utf16_binding_error(
        call<"slice">({std::to_string(read.start), std::to_string(read.end)}),
        std::move(sliced.error())));
  }
  return create_string(env, std::move(*sliced));
}

Binding<napi_value> move(napi_env env, HeldUtf16Quillet& held, const Arguments<4>& args) {
  const RangeArguments read = read_range(env, args);
  const std::int64_t index = read_i64(env, args[3]);
  return edited(held.engine.move(read.start, read.end, index), [&] {
    return call<"move">(
        {std::to_string(read.start), std::to_string(read.end), std::to_string(index)});
  });
}

// The prefix, or undefined for the original's own; the excluded ranges as one array of numbers,
// start and end of each; whether the text starts a line (always, for the class; a bundle tells
// it for each source).
Binding<napi_value> indent(napi_env env, HeldUtf16Quillet& held, const Arguments<4>& args) {
  TextSpace space;
  const std::optional<std::string_view> prefix = read_optional_text(env, args[1], space);
  std::vector<OriginalRange> excluded(array_length(env, args[2]) / 2);
  for (std::uint32_t i = 0; i < excluded.size(); ++i) {
    excluded[i] = {read_i64(env, element(env, args[2], 2 * i)),
                   read_i64(env, element(env, args[2], 2 * i + 1))};
  }
  const bool at_line_start = read_bool(env, args[3]);
  return edited(held.engine.indent(prefix, excluded, at_line_start),
                [] { return call<"indent">({}); });
}

// The numbers of a Uint32Array the class made.
std::span<const std::uint32_t> read_numbers(napi_env env, napi_value array) {
  napi_typedarray_type type = napi_uint32_array;
  std::size_t length = 0;
  void* data = nullptr;
  expect_converted(napi_get_typedarray_info(env, array, &type, &length, &data, nullptr, nullptr));
  assert(type == napi_uint32_array);
  return {static_cast<const std::uint32_t*>(data), length};
}

// A batch of overwrites as lib/overwrite-batch.js packs it: start, end, content length (UTF-16
// code units) and flags (1 contentOnly, 2 storeName) of each in `numbers`, and the contents
// joined, read as one UTF-8 text and cut at the lengths. A lone surrogate takes one code unit and
// three bytes (U+FFFD), as in the conversion of each content alone: the class makes sure no two
// contents join into a pair. Where the text has as many bytes as code units it is ASCII, cut at
// the lengths as they are.
class PackedBatch {
 public:
  PackedBatch(napi_env env, napi_value numbers, napi_value contents)
      : numbers_(read_numbers(env, numbers)), contents_(read_text(env, contents, space_)) {
    std::uint64_t units = 0;
    for (std::size_t i = 0; i < size(); ++i) units += numbers_[4 * i + 2];
    ascii_ = units == contents_.size();
  }
  PackedBatch(const PackedBatch&) = delete;
  PackedBatch& operator=(const PackedBatch&) = delete;

  std::size_t size() const { return numbers_.size() / 4; }

  // The replacements in order, each once: the one after the last taken.
  Replacement next() {
    const std::uint32_t* const numbers = &numbers_[4 * taken_++];
    const std::size_t from = cut_;
    if (ascii_) {
      cut_ += numbers[2];
    } else {
      for (std::uint64_t units = numbers[2]; units > 0 && cut_ < contents_.size();) {
        const std::size_t bytes =
            utf8::sequence_length(static_cast<unsigned char>(contents_[cut_]));
        units -= utf8::utf16_units(bytes);
        cut_ += bytes;
      }
    }
    return {numbers[0],
            numbers[1],
            contents_.substr(from, cut_ - from),
            {.content_only = (numbers[3] & 1) != 0, .store_name = (numbers[3] & 2) != 0}};
  }

 private:
  TextSpace space_;
  std::span<const std::uint32_t> numbers_;
  std::string_view contents_;
  bool ascii_ = false;
  std::size_t taken_ = 0;
  std::size_t cut_ = 0;  // byte offset into contents_ of the next content
};

// The matches of replace and replaceAll, all or none, named as the call `name` where one is
// refused.
template <Name name>
Binding<napi_value> replace(napi_env env, HeldUtf16Quillet& held, const Arguments<3>& args) {
  PackedBatch packed(env, args[1], args[2]);
  std::vector<Replacement> batch(packed.size());
  for (Replacement& replacement : batch) replacement = packed.next();
  return edited(held.engine.overwrite_all(batch), [] { return call<name>({}); });
}

// The overwrites the class held back (lib/held-overwrites.js), made one after another as the
// calls would have made them, up to the first the engine refuses, which none should be.
Binding<napi_value> overwrite_batch(napi_env env, HeldUtf16Quillet& held,
                                    const Arguments<3>& args) {
  PackedBatch packed(env, args[1], args[2]);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const Replacement r = packed.next();
    Result<> done = held.engine.overwrite(r.start, r.end, r.content, r.options);
    if (!done) {
      return edited(std::move(done), [&] {
        return call<"overwrite">({std::to_string(r.start), std::to_string(r.end)});
      });
    }
  }
  return nullptr;
}

constexpr NativeFunction kNativeFunctions[] = {
    member<Utf16, 1, clone>("clone"),
    member<Utf16, 1, has_changed>("hasChanged"),
    member<Utf16, 4, indent, true>("indent"),
    member<Utf16, 4, move, true>("move"),
    member<Utf16, 3, overwrite_batch, true>("overwriteBatch"),
    member<Utf16, 3, replace<"replace">, true>("replace"),
    member<Utf16, 3, replace<"replaceAll">, true>("replaceAll"),
    member<Utf16, 3, slice>("slice"),
};

}  // namespace

std::span<const NativeFunction> utf16_chain_native_functions() { return kNativeFunctions; }

}  // namespace quillet::binding
