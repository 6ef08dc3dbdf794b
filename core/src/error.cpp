/*
 * Turns an error kind into its fixed text by table lookup, and builds the full message around that
 * text on request.
 */
#include "error.h"

#include <array>

namespace quillet {

namespace {

// Indexed by the numeric value of ErrorKind, so the order must match the enum: OutOfRange is 9 and
// selects the tenth text. A missing entry would still compile, leaving an empty text at the end.
constexpr std::array<std::string_view, 15> kKindTexts = {
    "IO Error",
    "UTF8 Encoding Error",
    "JSON Serialization Error",
    "Vlq Unexpected Eof",
    "Vlq Unexpected Base64",
    "Vlq Overflow",
    "Regex Syntax Error",
    "Regex Compiled Too Big",
    "Regex Unknown Error",
    "Quillet Out of Range Error",
    "Quillet Cross Chunk Error",
    "Quillet Double Split Error",
    "Quillet Double Edit Error",
    "Quillet encountered an unknown error, please file an issue",
    "Default Error should never been thrown to the user end, please file an issue.",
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
