#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: straight RGBA8, rows top to bottom.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads an image file (PNG) into RGBA8; false (with a log line) when it cannot.
bool ReadPng(const std::string& path, PngImage& out);

} // namespace engine
