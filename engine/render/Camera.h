#pragma once

#include "engine/core/Component.h"

namespace engine {

// An orthographic camera whose node is the root of the world: everything under that node is drawn
// (and hit-tested) through the camera's projection.
//
// The world is laid out in canvas units on a world canvas that spans WorldCanvasWidth world units
// (0.2 by default) across its 144 units. The projection maps a world unit to
// (CanvasWidth / 2) / (OrthographicSize * screen aspect) canvas units, so with the orthographic
// half-height at 0.1 / aspect the world canvas stays exactly 144 units across on every screen shape.
class Camera : public Component {
public:
    float GetOrthographicSize() const { return mOrthoSize; }   // half-height, world units
    void SetOrthographicSize(float halfHeight) { mOrthoSize = halfHeight; }
    float GetWorldCanvasWidth() const { return mWorldCanvasWidth; }
    void SetWorldCanvasWidth(float worldUnits) { mWorldCanvasWidth = worldUnits; }

    // Canvas units per unit of the world canvas (1 when the camera fits the world canvas).
    float ViewScale() const;

    void Draw(DrawList& list) override;
    void DrawAfterChildren(DrawList& list) override;

private:
    float mOrthoSize = 0.1f / (144.0f / 256.0f);
    float mWorldCanvasWidth = 0.2f;
};

} // namespace engine
