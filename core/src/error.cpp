#include "error.h"

#include <array>

namespace quillet {

namespace {

// By ErrorKind, in its order.
constexpr std::array<std::string_view, 6> kKindTexts = {
    "Regex Syntax Error",         "Regex Compiled Too Big",     "Regex Unknown Error",
    "Quillet Out of Range Error", "Quillet Double Split Error", "Quillet Inside Edited Error",
};

constexpr std::string_view kMessagePrefix = "[quillet] ";

}  // namespace

std::string_view kind_text(ErrorKind kind) { return kKindTexts[static_cast<std::size_t>(kind)]; }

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
