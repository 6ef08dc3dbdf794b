#include <gtest/gtest.h>

#include <string>

#include "edit_cases.h"
#include "quillet.h"

namespace quillet {
namespace {

// An object with every kind of state a copy must take: inline and heap texts, overwritten
// contents in the store, a trimmed part, a cut at 0 and a moved range.
Quillet edited_object() {
  Quillet q{"  let x = 1;\nlet y = 2;\nlet z = 3;  "};
  EXPECT_TRUE(q.append_left(0, "<"));
  EXPECT_TRUE(q.overwrite(6, 7, "answer", {}));
  EXPECT_TRUE(q.append_right(13, std::string(40, '/') + "\n"));
  EXPECT_TRUE(q.move(13, 24, 36));
  for (std::uint32_t at = 28; at < 32; ++at) EXPECT_TRUE(q.overwrite(at, at + 1, "#", {}));
  EXPECT_TRUE(q.trim(std::nullopt));
  q.prepend("// head\n");
  return q;
}

TEST(CloneTest, CopiesEveryEditAndStaysIndependent) {
  Quillet q = edited_object();
  const std::string rendered = q.render();
  SourceMapOptions hires;
  hires.resolution = Resolution::kCharacters;
  const std::string mappings = q.generate_map(hires).mappings;

  Quillet copy = q.clone();
  EXPECT_EQ(copy.render(), rendered);
  EXPECT_EQ(copy.generate_map(hires).mappings, mappings);
  EXPECT_EQ(copy.has_changed(), q.has_changed());
  expect_sound(copy);

  // Writing over the original's records in place, and growing its texts, leaves the copy alone.
  for (std::uint32_t at = 28; at < 32; ++at) ASSERT_TRUE(q.overwrite(at, at + 1, "%", {}));
  ASSERT_TRUE(q.append_right(13, "more"));
  q.append(std::string(30, '!'));
  EXPECT_EQ(copy.render(), rendered);
  expect_sound(q);

  // And the other way round.
  const std::string changed = q.render();
  ASSERT_TRUE(copy.overwrite(2, 5, "const", {}));
  ASSERT_TRUE(copy.remove(24, 27));
  EXPECT_EQ(q.render(), changed);
  expect_sound(copy);
}

TEST(CloneTest, AnUneditedCopyIsUnchanged) {
  const Quillet q{"abc"};
  Quillet copy = q.clone();
  EXPECT_FALSE(copy.has_changed());
  ASSERT_TRUE(copy.append_left(1, "x"));
  EXPECT_EQ(copy.render(), "axbc");
  EXPECT_EQ(q.render(), "abc");
  EXPECT_FALSE(q.has_changed());
}

}  // namespace
}  // namespace quillet
