#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite (or, with the null sprite, a plain rectangle in its colour) on the node.
//
// Size is in local canvas units; (0, 0) means the sprite's own pixel size. The pivot (0..1 of the
// size, default the centre) sits at the node's origin. Colour multiplies the sprite; its alpha is the
// opacity. Fill amount 0..1 below 1 shows a radial wedge clockwise from the top (a progress ring);
// 0 draws nothing. Pixels stay crisp: nearest-neighbour sampling, edges snapped to whole pixels
// when the image is not rotated. A raycast target takes pointer presses for its node (and the
// pointer handlers above it); others let presses through.
class Image : public Component {
public:
    Image() = default;
    explicit Image(Sprite sprite) : mSprite(sprite) {}

    const Sprite& GetSprite() const { return mSprite; }
    void SetSprite(const Sprite& sprite) { mSprite = sprite; }

    Color GetColor() const { return mColor; }
    void SetColor(Color c) { mColor = c; }
    float GetOpacity() const { return mColor.a; }
    void SetOpacity(float a) { mColor.a = a; }

    // The drawn size: the set size, or the sprite's pixel size when none is set.
    Vec2 GetSize() const;
    void SetSize(Vec2 size) { mSize = size; }
    void SetSize(float w, float h) { mSize = Vec2{w, h}; }
    void SetNativeSize() { mSize = Vec2{}; }

    Vec2 GetPivot() const { return mPivot; }
    void SetPivot(Vec2 pivot) { mPivot = pivot; }

    float GetFillAmount() const { return mFill; }
    void SetFillAmount(float amount);

    bool IsRaycastTarget() const { return mRaycast; }
    void SetRaycastTarget(bool on) { mRaycast = on; }

    void Draw(DrawList& list) override;

private:
    Sprite mSprite;
    Color mColor = Color::White();
    Vec2 mSize;
    Vec2 mPivot{0.5f, 0.5f};
    float mFill = 1.0f;
    bool mRaycast = true;
};

} // namespace engine
