// How a native function of the UTF-16 class names its call in the message of a failure: the
// member and the values it read (utf16_members.cpp, utf16_chain_members.cpp, and the WebAssembly
// build's direct calls).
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

// A call as the message of its failure names it: the member and the values read, "name(a, b)".
std::string utf16_call(std::string_view name, std::initializer_list<std::string> values);

template <Name name>
std::string call(std::initializer_list<std::string> values) {
  return utf16_call(name.view(), values);
}

// An edit's result: undefined (no value) on success; a failure names the call, which `called`
// writes only then.
template <typename Called>
Binding<napi_value> edited(Result<> done, Called called) {
  if (!done) return std::unexpected(to_utf16_binding_error(called(), std::move(done.error())));
  return nullptr;
}

}  // namespace quillet::binding
