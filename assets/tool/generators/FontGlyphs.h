#pragma once
// Hand-drawn glyphs of the three bitmap fonts.
//
// Every glyph starts from one small 3x5 drawing (plus a descender row). The 8x9 font shows it
// as drawn; the two bold fonts widen it (2-px stems) and may replace it with their own drawing
// where the widened shape reads badly (diagonals, M, W ...).
//
// Base rows: 6 strings of 3 characters, rows 0-4 cap height, row 5 below the baseline.
//   '#' ink in every font
//   '+' ink in every font; the bold fonts cut its outer corner (round shapes)
//   '*' ink in the bold fonts only, with the corner cut (rounds a shape the small font leaves open)
//   '.' empty
#include <array>
#include <span>

namespace assettool::fontglyphs {

struct BaseGlyph {
  char ch;
  std::array<const char*, 6> rows;
};

// A bold font's own drawing of a glyph: `rows` strings as wide as the font's ink box.
struct BoldGlyph {
  char ch;
  std::array<const char*, 12> rows;
};

std::span<const BaseGlyph> BaseGlyphs();
// 7 wide, 8 rows (7 cap height + 1 descender).
std::span<const BoldGlyph> Bold9x9Glyphs();
// 6 wide, 11 rows (10 cap height + 1 descender).
std::span<const BoldGlyph> Bold10x12Glyphs();

}  // namespace assettool::fontglyphs
