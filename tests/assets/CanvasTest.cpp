/*
 * Checks the drawing layer in memory, without files: pixel operations on a canvas, cells placed in
 * a sheet, the enlarged contact sheet and pictures typed as rows of text. Canvases are small and
 * their marks lopsided, so a swapped axis or an offset of one changes an expected pixel. Colours
 * are palette indices, with Palette::kClear for pixels not drawn.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Canvas.h"
#include "ContactSheet.h"
#include "PixelArt.h"
#include "Sheet.h"

using assettool::Canvas;
using assettool::Palette;
using assettool::Sheet;

TEST(Canvas, ClipsDrawingAtTheEdgesAndRejectsNonPaletteValues) {
  Canvas c(4, 3);
  // The rectangle spans -2 to 7 on both axes, so it crosses all four edges of the 4x3 canvas.
  c.FillRect(-2, -2, 10, 10, 5);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.At(x, y), 5);
  }
  // Reading outside the canvas gives clear instead of throwing.
  EXPECT_EQ(c.At(4, 0), Palette::kClear);
  EXPECT_EQ(c.At(-1, 0), Palette::kClear);
  // Indices end at 31, so 32 is the first value refused; the clear marker is accepted besides
  // them.
  EXPECT_THROW(c.Set(0, 0, 32), std::invalid_argument);
  EXPECT_NO_THROW(c.Set(0, 0, Palette::kClear));
}

TEST(Canvas, OutlineSurroundsDrawnPixelsWithoutDiagonals) {
  Canvas c(5, 5);
  c.Set(2, 2, 8);
  c.Outline(1);
  EXPECT_EQ(c.At(2, 2), 8);
  EXPECT_EQ(c.At(1, 2), 1);
  EXPECT_EQ(c.At(3, 2), 1);
  EXPECT_EQ(c.At(2, 1), 1);
  EXPECT_EQ(c.At(2, 3), 1);
  EXPECT_EQ(c.At(1, 1), Palette::kClear);
  // Two pixels from the dot: the new outline must not grow an outline of its own.
  EXPECT_EQ(c.At(0, 2), Palette::kClear);
}

TEST(Canvas, FlipsAndScalesKeepEveryPixel) {
  Canvas c(3, 2);
  // The marks sit in opposite corners with different colours, so a flip on the wrong axis cannot
  // pass.
  c.Set(0, 0, 1);
  c.Set(2, 1, 2);
  const Canvas fx = c.FlippedX();
  EXPECT_EQ(fx.At(2, 0), 1);
  EXPECT_EQ(fx.At(0, 1), 2);
  const Canvas fy = c.FlippedY();
  EXPECT_EQ(fy.At(0, 1), 1);
  EXPECT_EQ(fy.At(2, 0), 2);
  EXPECT_EQ(c.FlippedX().FlippedX(), c);
  const Canvas big = c.Scaled(3);
  ASSERT_EQ(big.Width(), 9);
  ASSERT_EQ(big.Height(), 6);
  EXPECT_EQ(big.At(2, 2), 1);
  EXPECT_EQ(big.At(3, 0), Palette::kClear);
  // Pixel (2, 1) scaled by 3 covers x 6 to 8 and y 3 to 5; this and the next check read opposite
  // corners of that block.
  EXPECT_EQ(big.At(8, 5), 2);
  EXPECT_EQ(big.At(6, 3), 2);
}

TEST(Sheet, ComposesCellsRowByRowAndRoundsRowsUp) {
  Sheet sheet("Sprites/Test/grid", 2, 2, 3);
  sheet.Define(0, "a").Fill(1);
  sheet.Define(4, "b").Fill(2);
  // The count is the highest index plus one, gaps included: 4 + 1 = 5. Five cells in three columns
  // need two rows.
  EXPECT_EQ(sheet.CellCount(), 5);
  EXPECT_EQ(sheet.Rows(), 2);
  const Canvas whole = sheet.Compose();
  ASSERT_EQ(whole.Width(), 6);
  ASSERT_EQ(whole.Height(), 4);
  EXPECT_EQ(whole.At(1, 1), 1);
  EXPECT_EQ(whole.At(2, 0), Palette::kClear);  // cell 1 never given
  EXPECT_EQ(whole.At(2, 2), 2);                 // cell 4 is row 1, column 1
  EXPECT_EQ(whole.At(3, 3), 2);
  // A cell can be defined once only, so a second definition cannot silently replace a picture.
  EXPECT_THROW(sheet.Define(4, "again"), std::invalid_argument);
  EXPECT_THROW(sheet.Define(-1, "negative"), std::invalid_argument);
}

// The refused paths would leave the output folder, contain an empty part, or use a space or dot. A
// file extension is refused as well.
TEST(Sheet, AcceptsOnlyRelativePlainPaths) {
  struct Case {
    const char* path;
    bool ok;
  };
  const Case cases[] = {
      {"Sprites/Unit/monster13x13", true}, {"a", true},        {"/abs/path", false},
      {"Sprites/../../etc", false},        {"a//b", false},    {"a/", false},
      {"", false},                          {"a b", false},     {"a.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Sheet::IsSafePath(c.path), c.ok) << c.path;
}

TEST(ContactSheet, ShowsEveryCellEnlargedBelowTheOneToOneStrip) {
  Sheet sheet("Sprites/Test/contact", 10, 10, 2);
  sheet.Define(1, "dot").Set(0, 0, 8);
  const int scale = assettool::ContactSheet::ScaleFor(sheet);
  EXPECT_EQ(scale, 6);
  const Canvas contact = assettool::ContactSheet::Build(sheet);
  EXPECT_GE(contact.Width(), 2 * 10 * scale);
  EXPECT_GE(contact.Height(), 10 + 10 * scale);
  // The enlarged pixel of cell 1 appears as a scale x scale block of its colour somewhere.
  int yellow = 0;
  for (int y = 0; y < contact.Height(); ++y) {
    for (int x = 0; x < contact.Width(); ++x) yellow += contact.At(x, y) == 8;
  }
  EXPECT_EQ(yellow, scale * scale + 2);  // the block plus the two 1x copies in the strip
}

TEST(PixelArt, ReadsDefaultAndExtraKeysAndRejectsBadRows) {
  using assettool::PixelArt;
  // Default keys count on from the digits into letters: a is 10, so l is 21 and v is 31. The extra
  // keys add A and replace 1.
  const Canvas c = PixelArt::FromRows({"1.A", "lvA"}, {{'A', 5}, {'1', 8}});
  ASSERT_EQ(c.Width(), 3);
  ASSERT_EQ(c.Height(), 2);
  EXPECT_EQ(c.At(0, 0), 8);  // extra keys win over the defaults
  EXPECT_EQ(c.At(1, 0), Palette::kClear);
  EXPECT_EQ(c.At(2, 1), 5);
  EXPECT_EQ(c.At(0, 1), 21);
  EXPECT_EQ(c.At(1, 1), 31);
  EXPECT_THROW(PixelArt::FromRows({"11", "1"}), std::invalid_argument);
  // By the same count z would be 35, past the last colour, so it is refused.
  EXPECT_THROW(PixelArt::FromRows({"1z"}), std::invalid_argument);
}
