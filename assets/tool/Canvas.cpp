/*
 * Keeps the picture row by row in one byte vector and draws through Set, which checks the value
 * and drops pixels off the canvas, so shapes can hang over an edge without tests of their own.
 * Reads are equally tolerant, since At answers clear outside. Scaling and flipping return a new
 * canvas, while the drawing calls change this one in place.
 */
#include "Canvas.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace assettool {

// The pixel vector is built before the body runs its check. Without the size guard, -1 by 5 would
// ask for an enormous vector and fail with a different exception.
Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height),
      mPixels(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0), Palette::kClear) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative canvas size");
}

std::uint8_t Canvas::At(int x, int y) const {
  if (!Contains(x, y)) return Palette::kClear;
  return mPixels[static_cast<std::size_t>(y * mWidth + x)];
}

void Canvas::Set(int x, int y, std::uint8_t index) {
  // The value is tested before the position, so a bad index throws even off the canvas. Clear is
  // accepted, which lets Set erase.
  if (index >= Palette::kSize && index != Palette::kClear) {
    throw std::invalid_argument("pixel value " + std::to_string(index) + " is not a DB32 index");
  }
  if (!Contains(x, y)) return;
  mPixels[static_cast<std::size_t>(y * mWidth + x)] = index;
}

void Canvas::Fill(std::uint8_t index) { FillRect(0, 0, mWidth, mHeight, index); }

void Canvas::FillRect(int x, int y, int w, int h, std::uint8_t index) {
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) Set(xx, yy, index);
  }
}

void Canvas::Rect(int x, int y, int w, int h, std::uint8_t index) {
  // Without this test a height of 0 would still draw rows at y and y - 1.
  if (w <= 0 || h <= 0) return;
  for (int xx = x; xx < x + w; ++xx) {
    Set(xx, y, index);
    Set(xx, y + h - 1, index);
  }
  for (int yy = y; yy < y + h; ++yy) {
    Set(x, yy, index);
    Set(x + w - 1, yy, index);
  }
}

// Bresenham's line for any direction, both ends included. dy is kept negative, and err weighs the
// two axes against each other, so a turn can step in x, in y or in both. From (0, 0) to (2, 1),
// err starts at 2 - 1 = 1 and the pixels are (0, 0), (1, 1) and (2, 1).
void Canvas::Line(int x0, int y0, int x1, int y1, std::uint8_t index) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, index);
    if (x0 == x1 && y0 == y1) break;
    // Taken once per turn, because the first branch changes err and the second must still judge
    // the old value.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Radius 0 draws one pixel. For radius 2 the limit is 4 + 2 = 6, so offset (2, 1) with 5 is inside
// and (2, 2) with 8 is not.
void Canvas::FillCircle(int cx, int cy, int radius, std::uint8_t index) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      // The +radius keeps small circles round rather than diamond-shaped.
      if (x * x + y * y <= radius * radius + radius) Set(cx + x, cy + y, index);
    }
  }
}

void Canvas::Blit(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.Height(); ++sy) {
    for (int sx = 0; sx < src.Width(); ++sx) {
      const std::uint8_t v = src.At(sx, sy);
      if (v != Palette::kClear) Set(x + sx, y + sy, v);
    }
  }
}

Canvas Canvas::Scaled(int factor) const {
  if (factor < 1) throw std::invalid_argument("scale factor below 1");
  Canvas out(mWidth * factor, mHeight * factor);
  for (int y = 0; y < out.Height(); ++y) {
    // Whole division leads each block back to its source pixel: at factor 3, columns 3, 4 and 5
    // read column 1.
    for (int x = 0; x < out.Width(); ++x) out.Set(x, y, At(x / factor, y / factor));
  }
  return out;
}

Canvas Canvas::FlippedX() const {
  Canvas out(mWidth, mHeight);
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) out.Set(mWidth - 1 - x, y, At(x, y));
  }
  return out;
}

Canvas Canvas::FlippedY() const {
  Canvas out(mWidth, mHeight);
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) out.Set(x, mHeight - 1 - y, At(x, y));
  }
  return out;
}

void Canvas::Outline(std::uint8_t index) {
  // Neighbours are read from a copy, since in the live picture a fresh outline pixel would count
  // as drawn and the outline would spread. Art that touches the canvas edge gets no outline on
  // that side.
  const Canvas before = *this;
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) {
      if (before.At(x, y) != Palette::kClear) continue;
      if (before.At(x - 1, y) != Palette::kClear || before.At(x + 1, y) != Palette::kClear ||
          before.At(x, y - 1) != Palette::kClear || before.At(x, y + 1) != Palette::kClear) {
        Set(x, y, index);
      }
    }
  }
}

void Canvas::Replace(std::uint8_t from, std::uint8_t to) {
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) {
      // An invalid `to` throws only once a matching pixel is found.
      if (At(x, y) == from) Set(x, y, to);
    }
  }
}

bool Canvas::Empty() const {
  for (std::uint8_t v : mPixels) {
    if (v != Palette::kClear) return false;
  }
  return true;
}

}  // namespace assettool
