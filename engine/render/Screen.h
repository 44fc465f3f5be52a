#pragma once

#include "engine/core/Vec2.h"

namespace engine {

// The screen in pixels and the canvas laid over it.
//
// The canvas is 144 units wide with y up and the origin at the centre of the screen; its height
// follows the screen's shape (256 units at 9:16, 288 at 1:2). One canvas unit is drawn as `Scale()`
// pixels: a whole number when that wastes at most a tenth of the width (the rest becomes black bars
// left and right), otherwise the exact fraction.
class Screen {
public:
    static constexpr float kCanvasWidth = 144.0f;

    // Pixel size of the drawable area (set by the renderer on start and on every resize).
    static void SetPixelSize(int width, int height);
    static int Width() { return sWidth; }
    static int Height() { return sHeight; }

    static float CanvasWidth() { return kCanvasWidth; }
    static float CanvasHeight() { return sCanvasHeight; }
    static float Scale() { return sScale; }
    static float OffsetX() { return sOffsetX; }

    // Canvas point -> pixel (y down, origin top-left) and back.
    static Vec2 CanvasToPixel(Vec2 p) {
        return {sOffsetX + (p.x + kCanvasWidth * 0.5f) * sScale, (sCanvasHeight * 0.5f - p.y) * sScale};
    }
    static Vec2 PixelToCanvas(Vec2 px) {
        return {(px.x - sOffsetX) / sScale - kCanvasWidth * 0.5f, sCanvasHeight * 0.5f - px.y / sScale};
    }

private:
    static inline int sWidth = 432;
    static inline int sHeight = 768;
    static inline float sScale = 3.0f;
    static inline float sOffsetX = 0.0f;
    static inline float sCanvasHeight = 256.0f;
};

} // namespace engine
