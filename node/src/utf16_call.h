// How a native function of the UTF-16 class names its call in the message of a failure: the
// member and the values it read (utf16_members.cpp, utf16_chain_members.cpp).
#pragma once

#include <node_api.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "error.h"
#include "napi_support.h"

namespace quillet::binding {

// A member's name as a template argument, for the messages of its failures.
template <std::size_t Size>
struct Name {
  constexpr Name(const char (&text)[Size]) { std::copy_n(text, Size, chars); }
  constexpr std::string_view view() const { return {chars, Size - 1}; }
  char chars[Size];
};

// The call as the message of a failure names it: the member and the values read.
template <Name name>
std::string call(std::initializer_list<std::string> values) {
  std::string text(name.view());
  text += '(';
  for (const std::string& value : values) {
    if (text.back() != '(') text += ", ";
    text += value;
  }
  text += ')';
  return text;
}

// An edit's result: undefined (no value) on success; a failure names the call, which `called`
// writes only then.
template <typename Called>
Binding<napi_value> edited(Result<> done, Called called) {
  if (!done) return std::unexpected(to_utf16_binding_error(called(), std::move(done.error())));
  return nullptr;
}

}  // namespace quillet::binding
