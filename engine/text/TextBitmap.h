#pragma once

#include <cstdint>
#include <vector>

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// How a text is laid out. Sizes are canvas units, and one bitmap pixel is one canvas unit.
struct TextStyle {
    // Height of one line. The pixel font has an 8-unit design, so 8, 16, 24... stay crisp;
    // other sizes are rounded to the nearest multiple of 8 (at least 8).
    float fontSize = 8.0f;
    // Alignment of the lines against each other (the widest line sets the bitmap's width).
    HAlign align = HAlign::Left;
    // Lines longer than this are wrapped (after a space, or between Japanese characters);
    // 0 or less means never wrap.
    float maxWidth = 0.0f;
};

// One laid-out line inside a TextBitmap, in bitmap pixels from the top-left corner.
struct TextLine {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int pixelScale = 1;     // bitmap pixels per pixel of the 8-pixel font on this line
    bool fallback = false;  // the line holds glyphs from the fallback font
};

// A rasterised text: white glyph coverage (0 or 255, no anti-aliasing) that the renderer tints
// with the label's colour, so a colour or opacity change never needs a new rasterisation.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;  // width * height, rows top to bottom
    std::vector<TextLine> lines;      // at least one line once rendered, even for ""

    bool Empty() const { return width == 0 || height == 0; }
    std::uint8_t At(int x, int y) const {
        return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // Number of set pixels inside a rectangle (clipped to the bitmap); handy for checks.
    int CountSet(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < height; ++y)
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < width; ++x)
                if (At(x, y) != 0) ++n;
        return n;
    }
};

} // namespace engine
