#include "error.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(ErrorKindTest, EveryKindHasItsText) {
  const struct {
    ErrorKind kind;
    std::string_view text;
  } cases[] = {
      {ErrorKind::Io, "IO Error"},
      {ErrorKind::Utf8Encoding, "UTF8 Encoding Error"},
      {ErrorKind::JsonSerialization, "JSON Serialization Error"},
      {ErrorKind::VlqUnexpectedEof, "Vlq Unexpected Eof"},
      {ErrorKind::VlqUnexpectedBase64, "Vlq Unexpected Base64"},
      {ErrorKind::VlqOverflow, "Vlq Overflow"},
      {ErrorKind::RegexSyntax, "Regex Syntax Error"},
      {ErrorKind::RegexCompiledTooBig, "Regex Compiled Too Big"},
      {ErrorKind::RegexUnknown, "Regex Unknown Error"},
      {ErrorKind::OutOfRange, "Quillet Out of Range Error"},
      {ErrorKind::CrossChunk, "Quillet Cross Chunk Error"},
      {ErrorKind::DoubleSplit, "Quillet Double Split Error"},
      {ErrorKind::DoubleEdit, "Quillet Double Edit Error"},
      {ErrorKind::Unknown, "Quillet encountered an unknown error, please file an issue"},
      {ErrorKind::Default,
       "Default Error should never been thrown to the user end, please file an issue."},
  };
  for (const auto& c : cases) EXPECT_EQ(kind_text(c.kind), c.text);
}

TEST(EngineErrorTest, MessageWithAndWithoutReason) {
  const struct {
    EngineError error;
    std::string message;
  } cases[] = {
      {{ErrorKind::DoubleSplit, std::nullopt}, "[quillet] Quillet Double Split Error"},
      {{ErrorKind::OutOfRange, "index out of range"},
       "[quillet] Quillet Out of Range Error, index out of range"},
      // An empty reason is still a reason: the separator stays.
      {{ErrorKind::CrossChunk, ""}, "[quillet] Quillet Cross Chunk Error, "},
      // A reason holding the separator is appended as it is, never parsed again.
      {{ErrorKind::OutOfRange, "a, b"}, "[quillet] Quillet Out of Range Error, a, b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message);
}

}  // namespace
}  // namespace quillet
