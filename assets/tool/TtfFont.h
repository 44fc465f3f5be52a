#pragma once
// Rasterises text from a TTF pixel font (SDL_ttf, no smoothing) onto a canvas, for generators
// such as the katakana of the bitmap fonts. The font is drawn at its native pixel size.
#include <cstdint>
#include <string>

#include "Canvas.h"

struct _TTF_Font;

namespace assettool {

class TtfFont {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  TtfFont(const std::string& path, int pointSize);
  ~TtfFont();
  TtfFont(const TtfFont&) = delete;
  TtfFont& operator=(const TtfFont&) = delete;

  // Draws `utf8` with the top left of its line box at (x, y); returns the width drawn.
  int Draw(Canvas& canvas, int x, int y, const std::string& utf8, std::uint8_t index) const;
  // The text as a tight canvas of its line box (`index` on clear).
  Canvas Render(const std::string& utf8, std::uint8_t index) const;
  int LineHeight() const;

 private:
  _TTF_Font* mFont = nullptr;
};

}  // namespace assettool
