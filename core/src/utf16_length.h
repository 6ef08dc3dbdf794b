// The UTF-16 length of an object's edited text, kept by counting the code units of every text an
// edit adds or takes away, so that it is known at any time without a walk. The texts are UTF-8
// and measured eight bytes at a time (utf8::utf16_length); what an edit takes away was measured
// when it came in, so the counting costs at most two passes over every byte an object ever holds.
// An object not asked for the length (the byte-offset class) does not count: each call is then
// the test of one flag.
#pragma once

#include <cstdint>
#include <string_view>

#include "utf8.h"

namespace quillet {

class Utf16Length {
 public:
  // Not counting.
  Utf16Length() = default;
  // Counting, from a text of `units` code units.
  explicit Utf16Length(std::uint64_t units) : counting_(true), units_(units) {}

  bool counting() const { return counting_; }
  std::uint64_t units() const { return units_; }

  void add(std::string_view text) {
    if (counting_) units_ += utf8::utf16_length(text);
  }
  void take(std::string_view text) {
    if (counting_) units_ -= utf8::utf16_length(text);
  }

 private:
  bool counting_ = false;
  std::uint64_t units_ = 0;
};

}  // namespace quillet
