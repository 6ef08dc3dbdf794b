// Failure values of the engine. Nothing inside the engine throws, prints or aborts: every
// operation that can fail returns a Result, and only the Node binding turns an EngineError
// into a JavaScript exception.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The kinds of failure the engine raises, each with where it is raised. Callers see each by its
// name (kind_name), and the byte-offset class's messages by its text (kind_text).
enum class ErrorKind : std::uint8_t {
  RegexSyntax,          // a trim pattern does not parse
  RegexCompiledTooBig,  // a trim pattern compiles, or would parse, past the memory limit
  RegexUnknown,         // any other failure of the pattern engine
  OutOfRange,           // a position or range outside the original text, or malformed
  DoubleSplit,          // a split inside a chunk whose content was replaced by non-empty text
  SurrogateSplit,       // a UTF-16 position between the two halves of a surrogate pair
};

// The fixed text of a kind, as it appears in every message the byte-offset class builds for it.
std::string_view kind_text(ErrorKind kind);

// The name callers tell a kind by: the `kind` of every failure's Error, and the QUILLET_<KIND>
// code of the UTF-16 class's. Several kinds may share one name.
std::string_view kind_name(ErrorKind kind);

struct EngineError {
  ErrorKind kind;
  // Absent and empty are distinct: only a present reason adds ", " and the reason.
  std::optional<std::string> reason;

  // "[quillet] " + kind text, then ", " + reason when there is one.
  std::string message() const;
};

template <typename T = void>
using Result = std::expected<T, EngineError>;

inline std::unexpected<EngineError> fail(ErrorKind kind) {
  return std::unexpected(EngineError{kind, std::nullopt});
}

inline std::unexpected<EngineError> fail(ErrorKind kind, std::string_view reason) {
  return std::unexpected(EngineError{kind, std::string(reason)});
}

}  // namespace quillet
