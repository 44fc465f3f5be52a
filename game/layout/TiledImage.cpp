/*
 * Draws one quad per repeat of the sprite, from left to right, reusing a single command whose
 * texture, matrix and colour are set before the loop.
 */
#include "layout/TiledImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"

void TiledImage::Draw(engine::DrawList& list) {
    const engine::Sprite& sprite = GetSprite();
    const engine::Vec2 size = GetSize();
    // A tile width of 0 would keep the loop below from ever advancing, so that case is drawn as a
    // plain image.
    if (!sprite || sprite.Width() <= 0 || size.x <= 0.0f) {
        engine::Image::Draw(list);
        return;
    }
    const engine::Vec2 pivot = GetPivot();
    const float left = -pivot.x * size.x;
    const float bottom = -pivot.y * size.y;
    const float tile = static_cast<float>(sprite.Width());
    engine::DrawCommand cmd;
    cmd.texture = sprite.texture;
    cmd.world = GetNode()->GetWorldMatrix();
    cmd.color = GetColor();
    cmd.node = GetNode();
    cmd.raycast = IsRaycastTarget();
    for (float x = 0.0f; x < size.x; x += tile) {
        // A width of 25 with 12-pixel tiles gives 12, 12 and 1.
        const float w = std::min(tile, size.x - x);
        cmd.src = sprite.rect;
        // Whole pixels of the cell for the cut tile.
        cmd.src.w = std::max(1, static_cast<int>(std::lround(w)));
        cmd.local = engine::Rect{left + x, bottom, w, size.y};
        list.Add(cmd);
    }
}
