#include "error.h"

#include <array>

namespace quillet {

namespace {

struct KindWords {
  std::string_view text;
  std::string_view name;
};

// By ErrorKind, in its order. test/docs-errors.test.js reads the rows, one a line in this form, to
// check the tests' model of the errors (test/support/errors.js) against them.
constexpr std::array<KindWords, 8> kKinds = {{
    {"Regex Syntax Error", "Pattern"},
    {"Regex Compiled Too Big", "TooBig"},
    {"Regex Unknown Error", "Pattern"},
    {"Quillet Out of Range Error", "OutOfRange"},
    {"Quillet Double Split Error", "DoubleSplit"},
    {"Quillet Surrogate Split Error", "SurrogateSplit"},
    {"Invalid Source Map Error", "InvalidMap"},
    {"Quillet Inside Edited Error", "InsideEdited"},
}};

constexpr std::string_view kMessagePrefix = "[quillet] ";

}  // namespace

std::string_view kind_text(ErrorKind kind) { return kKinds[static_cast<std::size_t>(kind)].text; }

std::string_view kind_name(ErrorKind kind) { return kKinds[static_cast<std::size_t>(kind)].name; }

std::string EngineError::message() const {
  std::string text(kMessagePrefix);
  text += kind_text(kind);
  if (reason) {
    text += ", ";
    text += *reason;
  }
  return text;
}

}  // namespace quillet
