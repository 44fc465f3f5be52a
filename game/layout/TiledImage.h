#pragma once

#include "engine/render/Image.h"

namespace engine {
class DrawList;
}

// An image that repeats its sprite across its width instead of stretching it: rows of magma and
// guard blocks keep their crust and rivets at any length. Each tile is the sprite's pixel width;
// the last one is cut, so a row 12 x n + 1 wide ends on the first column of the cell (its edge).
// The height is drawn as set (stretched, as a plain image).
class TiledImage : public engine::Image {
public:
    TiledImage() = default;
    explicit TiledImage(engine::Sprite sprite) : engine::Image(sprite) {}
    TiledImage(const TiledImage&) = default;

    void Draw(engine::DrawList& list) override;
};
