#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_cases.h"
#include "quillet.h"

namespace quillet {
namespace {

TEST(OverwriteAllTest, MakesEveryReplacement) {
  Quillet q{"abcdefgh"};
  ASSERT_TRUE(q.append_right(4, "!"));
  const std::vector<Replacement> batch = {{1, 2, "X"}, {3, 3, "+"}, {3, 4, ""},
                                          {4, 6, "Y"}, {6, 6, "-"}, {-1, 8, "Z"}};
  ASSERT_TRUE(q.overwrite_all(batch));
  // The overwrite of [4, 6) takes what was attached right of 4; an empty range inserts on the left
  // of its offset, so the overwrite that starts there keeps it.
  EXPECT_EQ(q.render(), "aXc+Y-gZ");
  expect_sound(q);
  EXPECT_TRUE(q.overwrite_all({}));
}

TEST(OverwriteAllTest, GivesEachReplacementItsOptions) {
  Quillet q{"let foo = bar;"};
  ASSERT_TRUE(q.append_right(4, "<"));
  ASSERT_TRUE(q.append_left(13, ">"));
  const std::vector<Replacement> batch = {{4, 7, "f", {.content_only = true, .store_name = true}},
                                          {10, 13, "b", {}}};
  ASSERT_TRUE(q.overwrite_all(batch));
  // The first keeps what is attached in its range; the second drops it.
  EXPECT_EQ(q.render(), "let <f = b;");
  EXPECT_EQ(q.generate_decoded_map({}).names, (std::vector<std::string>{"foo"}));
  expect_sound(q);
}

TEST(OverwriteAllTest, RefusesTheWholeBatchWithNothingChanged) {
  const struct {
    std::string_view name;
    std::vector<Replacement> batch;
    std::string_view message;
  } cases[] = {
      {"a later range inside overwritten text",
       {{0, 1, "A"}, {5, 7, "B"}},
       "[quillet] Quillet Double Split Error"},
      {"out of order",
       {{3, 4, "A"}, {1, 2, "B"}},
       "[quillet] Quillet Out of Range Error, replacements must be in rising order and not "
       "overlap"},
      {"overlapping",
       {{1, 3, "A"}, {2, 4, "B"}},
       "[quillet] Quillet Out of Range Error, replacements must be in rising order and not "
       "overlap"},
      {"a position past the end",
       {{0, 1, "A"}, {2, 9, "B"}},
       "[quillet] Quillet Out of Range Error, index out of range"},
      {"start after end",
       {{0, 1, "A"}, {3, 2, "B"}},
       "[quillet] Quillet Out of Range Error, Start must be greater than end."},
  };
  for (const auto& c : cases) {
    Quillet q{"abcdefgh"};
    ASSERT_TRUE(q.overwrite(4, 8, "W", {}));
    const auto done = q.overwrite_all(c.batch);
    ASSERT_FALSE(done.has_value()) << c.name;
    EXPECT_EQ(done.error().error.message(), c.message) << c.name;
    // Each case's second replacement is the one refused.
    EXPECT_EQ(done.error().index, 1u) << c.name;
    EXPECT_EQ(q.render(), "abcdW") << c.name;
    expect_sound(q);
  }
}

}  // namespace
}  // namespace quillet
