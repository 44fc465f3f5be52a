#pragma once
// A small indexed picture: every pixel is a DB32 index or clear. Drawing clips at the edges.
#include <cstdint>
#include <vector>

#include "Palette.h"

namespace assettool {

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
  // Clear outside the canvas.
  std::uint8_t At(int x, int y) const;
  // Throws std::invalid_argument for a value that is neither a palette index nor clear.
  void Set(int x, int y, std::uint8_t index);
  void Fill(std::uint8_t index);
  void FillRect(int x, int y, int w, int h, std::uint8_t index);
  void Rect(int x, int y, int w, int h, std::uint8_t index);
  void Line(int x0, int y0, int x1, int y1, std::uint8_t index);
  void FillCircle(int cx, int cy, int radius, std::uint8_t index);
  // Copies the non-clear pixels of src with its top left at (x, y).
  void Blit(const Canvas& src, int x, int y);
  // Nearest-neighbour enlargement by a whole factor.
  Canvas Scaled(int factor) const;
  Canvas FlippedX() const;
  Canvas FlippedY() const;
  // Turns every clear pixel next to (4-neighbour) a drawn one into `index`: the 1-px outline.
  void Outline(std::uint8_t index);
  void Replace(std::uint8_t from, std::uint8_t to);
  bool Empty() const;

  const std::vector<std::uint8_t>& Pixels() const { return mPixels; }
  bool operator==(const Canvas&) const = default;

 private:
  int mWidth = 0;
  int mHeight = 0;
  std::vector<std::uint8_t> mPixels;
};

}  // namespace assettool
