/*
 * Composes one picture for checking a sheet by eye: a strip with the whole sheet on two grounds,
 * and below it a grid with a tile for each index. The sizes of strip and grid are worked out
 * first, because the canvas is created at its final size and drawing beyond it would be clipped.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <string>

#include "DigitFont.h"

namespace assettool {

namespace {
constexpr int kGap = 4;
// Build leaves 2 pixels above the digits, which makes 1 pixel below them.
constexpr int kLabelHeight = DigitFont::kHeight + 3;
}  // namespace

int ContactSheet::ScaleFor(const Sheet& sheet) {
  const int longest = std::max(sheet.CellWidth(), sheet.CellHeight());
  // Division rounded to nearest: a longest side of 12 gives 66 / 12 = 5, and 100 gives 1, raised
  // to 2. The longest side must be above zero.
  return std::clamp((60 + longest / 2) / longest, 2, 8);
}

Canvas ContactSheet::Build(const Sheet& sheet) {
  const Canvas whole = sheet.Compose();
  const int scale = ScaleFor(sheet);
  const int tileW = sheet.CellWidth() * scale;
  const int tileH = sheet.CellHeight() * scale;
  const int columns = sheet.Columns();
  const int rows = std::max(sheet.Rows(), 1);
  const int gridW = columns * (tileW + kGap) + kGap;
  const int gridH = rows * (tileH + kLabelHeight + kGap) + kGap;
  // The 1x strip shows the sheet on the tower's dark stone and on a light ground.
  const int stripH = whole.Height() + 2 * kGap;
  // The strip takes two copies and three gaps and can be wider than the grid, so the larger width
  // decides.
  const int width = std::max(gridW, 2 * whole.Width() + 3 * kGap);
  Canvas out(width, stripH + gridH);
  out.Fill(db32::kBlack);

  out.FillRect(kGap, kGap, whole.Width(), whole.Height(), db32::kSlate);
  out.Blit(whole, kGap, kGap);
  out.FillRect(2 * kGap + whole.Width(), kGap, whole.Width(), whole.Height(), db32::kSteel);
  out.Blit(whole, 2 * kGap + whole.Width(), kGap);

  const int cellCount = rows * columns;
  for (int index = 0; index < cellCount; ++index) {
    const int x = kGap + (index % columns) * (tileW + kGap);
    const int y = stripH + kGap + (index / columns) * (tileH + kLabelHeight + kGap);
    const SheetCell* cell = sheet.Find(index);
    if (!cell) {
      // An index without a cell gets a plain, unnumbered tile and still keeps its place in the
      // grid.
      out.FillRect(x, y, tileW, tileH, db32::kOutline);
      continue;
    }
    // One checker square per art pixel, so pixels can be counted.
    for (int py = 0; py < sheet.CellHeight(); ++py) {
      for (int px = 0; px < sheet.CellWidth(); ++px) {
        out.FillRect(x + px * scale, y + py * scale, scale, scale, (px + py) % 2 ? db32::kStone : db32::kIron);
      }
    }
    // Must follow the checker: Blit skips clear pixels, so the squares show through wherever the
    // art is transparent.
    out.Blit(cell->pixels.Scaled(scale), x, y);
    DigitFont::Draw(out, x, y + tileH + 2, std::to_string(index), db32::kWhite);
  }
  return out;
}

}  // namespace assettool
