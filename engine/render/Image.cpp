/*
 * Turns the sprite, size, pivot and fill into a single draw command per frame; clipping and the
 * view are added by the list.
 */
#include "engine/render/Image.h"

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 Image::GetSize() const {
    // Only (0, 0) means native size; (0, 10) is kept as set.
    if (mSize.x != 0.0f || mSize.y != 0.0f) return mSize;
    return Vec2{static_cast<float>(mSprite.rect.w), static_cast<float>(mSprite.rect.h)};
}

void Image::SetFillAmount(float amount) {
    // NaN would pass through clamp, so non-finite amounts become 0.
    mFill = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void Image::Draw(DrawList& list) {
    const Vec2 size = GetSize();
    DrawCommand cmd;
    cmd.texture = mSprite.texture;
    cmd.src = mSprite.rect;
    cmd.world = GetNode()->GetWorldMatrix();
    // Pivot 0.5 with width 10 spans -5..5.
    cmd.local = Rect{-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
    cmd.color = mColor;
    cmd.fill = mFill;
    cmd.node = GetNode();
    cmd.raycast = mRaycast;
    list.Add(cmd);
}

} // namespace engine
