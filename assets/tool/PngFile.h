#pragma once
// PNG in and out through libpng: 8-bit RGBA, no time stamps, so equal pictures give equal bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assettool {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, 4 bytes a pixel
};

class PngFile {
 public:
  // Clear pixels become (0, 0, 0, 0). Throws std::runtime_error when the file cannot be written.
  static void Write(const std::string& path, const Canvas& canvas);
  static RgbaImage ToRgba(const Canvas& canvas);
  // Throws std::runtime_error when the file is missing or not a PNG.
  static RgbaImage Read(const std::string& path);
};

}  // namespace assettool
