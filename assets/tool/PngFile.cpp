/*
 * Converts between indexed canvases and PNG files by way of a flat RGBA buffer. Writing expands
 * each palette index to four bytes and hands the buffer to libpng's simplified API; reading asks
 * that API for the same layout, so RgbaImage means the same in both directions. A libpng failure
 * becomes an exception after the png_image is released.
 */
#include "PngFile.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace assettool {

RgbaImage PngFile::ToRgba(const Canvas& canvas) {
  RgbaImage out;
  out.width = canvas.Width();
  out.height = canvas.Height();
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
  // Advances for clear pixels too; they keep the zeros that resize put there.
  std::size_t o = 0;
  for (std::uint8_t v : canvas.Pixels()) {
    if (v != Palette::kClear) {
      const std::uint32_t rgb = Palette::Rgb(v);
      out.rgba[o] = static_cast<std::uint8_t>(rgb >> 16);
      out.rgba[o + 1] = static_cast<std::uint8_t>(rgb >> 8);
      out.rgba[o + 2] = static_cast<std::uint8_t>(rgb);
      out.rgba[o + 3] = 255;
    }
    o += 4;
  }
  return out;
}

void PngFile::Write(const std::string& path, const Canvas& canvas) {
  if (canvas.Width() == 0 || canvas.Height() == 0) throw std::runtime_error("empty picture for " + path);
  const RgbaImage image = ToRgba(canvas);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    const std::string why = png.message;
    png_image_free(&png);
    throw std::runtime_error("cannot write " + path + ": " + why);
  }
}

RgbaImage PngFile::Read(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    const std::string why = png.message;
    png_image_free(&png);
    throw std::runtime_error("cannot read " + path + ": " + why);
  }
  // Beginning the read filled in the file's own format. Overriding it makes libpng convert, and
  // must come before PNG_IMAGE_SIZE, which depends on it: a 2x3 picture then needs 24 bytes.
  png.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  out.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
    const std::string why = png.message;
    png_image_free(&png);
    throw std::runtime_error("cannot decode " + path + ": " + why);
  }
  return out;
}

}  // namespace assettool
