/*
 * Draws decimal digits from a small bitmap table, filling one square per set bit through the
 * canvas, which clips at its edges.
 */
#include "DigitFont.h"

#include <array>

namespace assettool {

namespace {
// Each digit is 5 rows of 3 bits, the high bit on the left.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kGlyphs = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 3, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 2, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};
}  // namespace

void DigitFont::Draw(Canvas& canvas, int x, int y, const std::string& text, std::uint8_t index, int scale) {
  int penX = x;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      const auto& glyph = kGlyphs[static_cast<std::size_t>(c - '0')];
      for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < kWidth; ++col) {
          // The mask runs 4, 2, 1 from left to right, so a row value of 6 fills the first two
          // columns.
          if (glyph[static_cast<std::size_t>(row)] & (4 >> col)) {
            canvas.FillRect(penX + col * scale, y + row * scale, scale, scale, index);
          }
        }
      }
    }
    // Outside the digit test, so characters without a glyph move the pen too, in step with Width.
    penX += kAdvance * scale;
  }
}

int DigitFont::Width(const std::string& text, int scale) {
  if (text.empty()) return 0;
  // The last character has no gap after it: two digits at scale 1 take 2 * 4 - 1 = 7 pixels.
  return (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

}  // namespace assettool
