// Edits as values, and the checks every edit test makes: the engine's tests of each member
// share them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "quillet.h"

namespace quillet {

using Edit = std::function<Result<>(Quillet&)>;

// Turns edits of a Quillet into callables that return a Result, so that a case can list them as
// data and run_cases can apply them in order to a new Quillet. A callable keeps the
// std::string_view it was made with, not the characters, so the text must live until the edit has
// run, as a string literal does. After the last edit the rendered text is compared with the
// expected one, and expect_sound checks the object's own invariants.
inline Edit append_left(std::uint32_t at, std::string_view text) {
  return [=](Quillet& q) { return q.append_left(at, text); };
}
inline Edit append_right(std::uint32_t at, std::string_view text) {
  return [=](Quillet& q) { return q.append_right(at, text); };
}
inline Edit prepend_left(std::uint32_t at, std::string_view text) {
  return [=](Quillet& q) { return q.prepend_left(at, text); };
}
inline Edit prepend_right(std::uint32_t at, std::string_view text) {
  return [=](Quillet& q) { return q.prepend_right(at, text); };
}
// The lambda returns an empty Result after the call, which run_cases counts as success, so this
// edit fits the same type as those that can fail.
inline Edit append(std::string_view text) {
  return [=](Quillet& q) -> Result<> {
    q.append(text);
    return {};
  };
}
inline Edit prepend(std::string_view text) {
  return [=](Quillet& q) -> Result<> {
    q.prepend(text);
    return {};
  };
}
inline Edit overwrite(std::int64_t start, std::int64_t end, std::string_view text,
                      bool content_only = false) {
  return [=](Quillet& q) { return q.overwrite(start, end, text, {content_only}); };
}
inline Edit remove(std::int64_t start, std::int64_t end) {
  return [=](Quillet& q) { return q.remove(start, end); };
}

inline Edit move(std::int64_t start, std::int64_t end, std::int64_t index) {
  return [=](Quillet& q) { return q.move(start, end, index); };
}
inline Edit trim() {
  return [](Quillet& q) { return q.trim(std::nullopt); };
}

inline void expect_sound(const Quillet& q) {
  const std::optional<std::string> broken = q.check_invariants();
  // The streamed part is evaluated just when the expectation fails, so *broken is read while it
  // holds a message.
  EXPECT_FALSE(broken.has_value()) << *broken;
  EXPECT_EQ(q.length(), q.render().size());
}

struct EditCase {
  std::string_view name;
  std::string_view original;
  std::vector<Edit> edits;  // every edit must succeed
  std::string_view rendered;
};

inline void run_cases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    Quillet q{std::string(c.original)};
    for (const Edit& edit : c.edits) {
      const Result<> done = edit(q);
      EXPECT_TRUE(done.has_value()) << c.name << ": " << done.error().message();
    }
    EXPECT_EQ(q.render(), c.rendered) << c.name;
    expect_sound(q);
  }
}

}  // namespace quillet
