/*
 * Turns rows of key characters into a palette-indexed canvas, one character a pixel. The first row
 * fixes the width, later rows must match it, and a character is looked up in the caller's keys
 * before the default ones.
 */
#include "PixelArt.h"

#include <stdexcept>
#include <string>

namespace assettool {

Canvas PixelArt::FromRows(std::initializer_list<std::string_view> rows, const Keys& extra) {
  const int height = static_cast<int>(rows.size());
  // An empty list has no first row to measure, so it gives a 0 by 0 canvas.
  const int width = height == 0 ? 0 : static_cast<int>(rows.begin()->size());
  Canvas out(width, height);
  int y = 0;
  for (std::string_view row : rows) {
    if (static_cast<int>(row.size()) != width) {
      throw std::invalid_argument("pixel art row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                                  " characters, expected " + std::to_string(width));
    }
    for (int x = 0; x < width; ++x) {
      const char c = row[static_cast<std::size_t>(x)];
      auto it = extra.find(c);
      std::uint8_t value = 0;
      if (it != extra.end()) {
        value = it->second;
      } else if (auto key = Palette::DefaultKey(c)) {
        value = *key;
      } else {
        throw std::invalid_argument(std::string("unknown pixel art character '") + c + "'");
      }
      out.Set(x, y, value);
    }
    ++y;
  }
  return out;
}

}  // namespace assettool
