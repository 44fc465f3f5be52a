#pragma once

namespace engine {

// An axis-aligned rectangle: x, y is the lower-left corner in canvas units (y up) or the upper-left
// pixel in texture space, as each user says.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    constexpr bool operator==(const Rect&) const = default;
    constexpr bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A pixel rectangle inside a texture (y down, as in the image file).
struct IntRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    constexpr bool operator==(const IntRect&) const = default;
};

} // namespace engine
