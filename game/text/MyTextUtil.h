#pragma once

namespace engine {
class Label;
}

// Colour and opacity of a text label. Channels and opacity run 0..1; a null target is ignored.
class MyTextUtil {
public:
    static void SetColor(engine::Label* target, float r, float g, float b, float a);
    // Alpha to opacity; red, green and blue stay.
    static void SetOpacity(engine::Label* target, float opacity);
};
