/*
 * Owns one SDL_ttf font and turns strings into canvases painted in a single palette index. Each
 * object pairs its own TTF_Init with a TTF_Quit. Draw renders to a temporary canvas, then blits
 * that onto the target.
 */
#include "TtfFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>

namespace assettool {

TtfFont::TtfFont(const std::string& path, int pointSize) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
  mFont = TTF_OpenFont(path.c_str(), pointSize);
  if (!mFont) {
    const std::string why = TTF_GetError();
    TTF_Quit();  // balances the TTF_Init above; TTF_Init counts its callers
    throw std::runtime_error("cannot open font " + path + ": " + why);
  }
  TTF_SetFontHinting(mFont, TTF_HINTING_MONO);
}

TtfFont::~TtfFont() {
  // The font goes first: it must be closed while SDL_ttf is still initialised.
  if (mFont) TTF_CloseFont(mFont);
  TTF_Quit();
}

Canvas TtfFont::Render(const std::string& utf8, std::uint8_t index) const {
  // SDL_ttf reports zero-width text as an error, so empty text is answered here: no width, but a
  // full line's height.
  if (utf8.empty()) return Canvas(0, LineHeight());
  const SDL_Color white{255, 255, 255, 255};
  // Solid rendering gives an 8-bit surface: 0 is the background, anything else is ink.
  SDL_Surface* surface = TTF_RenderUTF8_Solid(mFont, utf8.c_str(), white);
  if (!surface) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
  Canvas out(surface->w, surface->h);
  SDL_LockSurface(surface);
  const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      // Rows are pitch bytes apart, which can exceed the width because surfaces may pad their
      // rows.
      if (pixels[y * surface->pitch + x] != 0) out.Set(x, y, index);
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return out;
}

int TtfFont::Draw(Canvas& canvas, int x, int y, const std::string& utf8, std::uint8_t index) const {
  const Canvas text = Render(utf8, index);
  canvas.Blit(text, x, y);
  return text.Width();
}

int TtfFont::LineHeight() const { return TTF_FontLineSkip(mFont); }

}  // namespace assettool
