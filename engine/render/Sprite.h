#pragma once

#include "engine/core/Rect.h"

namespace engine {

class Texture;

// A rectangle of a texture (pixels, y down). A default Sprite is the null sprite: "no picture".
// The texture is not owned; sprites from Resources stay valid until Resources::Clear().
struct Sprite {
    const Texture* texture = nullptr;
    IntRect rect;

    explicit operator bool() const { return texture != nullptr; }
    bool operator==(const Sprite&) const = default;
    int Width() const { return rect.w; }
    int Height() const { return rect.h; }
};

} // namespace engine
