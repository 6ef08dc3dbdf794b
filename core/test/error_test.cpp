#include "error.h"

#include <gtest/gtest.h>

#include <string>

#include "quillet.h"

namespace quillet {
namespace {

// The pattern kinds as a trim raises them; the out-of-range and double-split messages are checked
// where the edits fail, in quillet_test.cpp.
TEST(ErrorKindTest, TrimPatternFailuresCarryTheirKindsText) {
  const struct {
    std::string pattern;
    ErrorKind kind;
    std::string_view message;
  } cases[] = {
      {"(", ErrorKind::RegexSyntax, "[quillet] Regex Syntax Error"},
      {"\\pL{1000}", ErrorKind::RegexCompiledTooBig, "[quillet] Regex Compiled Too Big"},
  };
  for (const auto& c : cases) {
    Quillet q{" a "};
    const Result<> trimmed = q.trim(c.pattern);
    ASSERT_FALSE(trimmed.has_value()) << c.pattern;
    EXPECT_EQ(trimmed.error().kind, c.kind) << c.pattern;
    EXPECT_EQ(trimmed.error().message(), c.message) << c.pattern;
    EXPECT_EQ(q.render(), " a ") << c.pattern;
  }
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
      {{ErrorKind::RegexUnknown, ""}, "[quillet] Regex Unknown Error, "},
      // A reason holding the separator is appended as it is, never parsed again.
      {{ErrorKind::OutOfRange, "a, b"}, "[quillet] Quillet Out of Range Error, a, b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message);
}

}  // namespace
}  // namespace quillet
