#pragma once
// A 3x5 digit font built into the tool, for the index numbers on contact sheets.
#include <cstdint>
#include <string>

#include "Canvas.h"

namespace assettool {

class DigitFont {
 public:
  static constexpr int kWidth = 3;
  static constexpr int kHeight = 5;
  static constexpr int kAdvance = 4;

  // Draws the digits of `text` (other characters leave a gap) with the top left at (x, y).
  static void Draw(Canvas& canvas, int x, int y, const std::string& text, std::uint8_t index, int scale = 1);
  static int Width(const std::string& text, int scale = 1);
};

}  // namespace assettool
