#pragma once

namespace engine {
class Image;
}

// Colour and opacity of an interface image (fades and flashes). Channels and opacity run 0..1; a null target is ignored.
class MyImageUtil {
public:
    static void SetColor(engine::Image* target, float r, float g, float b, float a);
    // Alpha to opacity; red, green and blue stay.
    static void SetOpacity(engine::Image* target, float opacity);
};
