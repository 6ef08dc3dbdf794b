/*
 * Checks when a chunk, a range of the original text with its own intro, content and outro, counts
 * as edited, and what each piece keeps after a split. The source is passed to each call that needs
 * it, and replaced content goes through a ContentStore.
 */
#include "chunk.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

constexpr std::string_view kSource = "abcdef";

std::string rendered(const Chunk& chunk) {
  // The buffer gets exactly the announced size, so render_to must end at its last byte.
  std::string out(chunk.rendered_size(kSource), '\0');
  EXPECT_EQ(chunk.render_to(kSource, out.data()), out.data() + out.size());
  return out;
}

TEST(ChunkTest, EditedExactlyWhileTheContentDiffersFromTheOriginal) {
  ContentStore store;
  Chunk chunk(1, 4);
  EXPECT_EQ(chunk.original(kSource), "bcd");
  EXPECT_FALSE(chunk.is_edited());
  chunk.intro.append("<");
  chunk.outro.append(">");
  chunk.set_content(kSource, "X", store, 0);
  EXPECT_TRUE(chunk.is_edited());
  EXPECT_EQ(rendered(chunk), "<X>");
  // Setting the original text again undoes the edit and gives up the record made for "X".
  chunk.set_content(kSource, "bcd", store, 0);
  EXPECT_FALSE(chunk.is_edited());
  EXPECT_EQ(rendered(chunk), "<bcd>");
  EXPECT_EQ(store.used_bytes(), 0u);
  chunk.set_content(kSource, "", store, 0);
  EXPECT_TRUE(chunk.is_edited());
  EXPECT_EQ(rendered(chunk), "<>");

  // An empty range already reads "", so emptying it changes nothing.
  Chunk empty(0, 0);
  empty.set_content(kSource, "", store, 0);
  EXPECT_FALSE(empty.is_edited());
  EXPECT_EQ(rendered(empty), "");
}

TEST(ChunkTest, SplitOffHandsOverTheOutroAndKeepsEditsEmpty) {
  ContentStore store;
  Chunk unedited(0, 6);
  unedited.intro.append("i");
  unedited.outro.append("o");
  // The new piece is built with the cut as its start; split_off then shortens the first to 0..2.
  Chunk after(2, 6);
  unedited.split_off(after);
  EXPECT_EQ(rendered(unedited), "iab");
  EXPECT_EQ(rendered(after), "cdefo");
  EXPECT_FALSE(unedited.is_edited());
  EXPECT_FALSE(after.is_edited());

  // Both halves of a removed chunk must stay removed, or "def" would reappear.
  Chunk removed(0, 6);
  removed.set_content(kSource, "", store, 0);
  Chunk removed_after(3, 6);
  removed.split_off(removed_after);
  EXPECT_TRUE(removed.is_edited());
  EXPECT_TRUE(removed_after.is_edited());
  EXPECT_EQ(rendered(removed_after), "");

  // A cut at the very start leaves an empty piece, which is no edit however it was emptied.
  Chunk at_start(0, 6);
  at_start.set_content(kSource, "", store, 0);
  Chunk rest(0, 6);
  at_start.split_off(rest);
  EXPECT_FALSE(at_start.is_edited());
  EXPECT_EQ(rest.start, 0u);
  EXPECT_TRUE(rest.is_edited());
}

}  // namespace
}  // namespace quillet
