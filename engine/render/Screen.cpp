/*
 * Fits the fixed-width canvas to a new pixel size; a size that isn't positive changes nothing.
 */
#include "engine/render/Screen.h"

#include <cmath>

namespace engine {

void Screen::SetPixelSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    sWidth = width;
    sHeight = height;
    const float exact = static_cast<float>(width) / kCanvasWidth;
    const float whole = std::floor(exact);
    // At 450 wide, 3 * 144 leaves 18, within 45: scale 3, offset 9. At 400, 112 is left, over 40:
    // scale 2.78.
    if (whole >= 1.0f && (static_cast<float>(width) - whole * kCanvasWidth) <= 0.1f * static_cast<float>(width)) {
        sScale = whole;
        sOffsetX = std::floor((static_cast<float>(width) - whole * kCanvasWidth) * 0.5f);
    } else {
        sScale = exact;
        sOffsetX = 0.0f;
    }
    sCanvasHeight = static_cast<float>(height) / sScale;
}

} // namespace engine
