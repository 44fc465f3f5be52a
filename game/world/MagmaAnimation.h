#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class ReferenceMap;
} // namespace engine

// Cycles the magma pictures of a floor through the four frames of the magma sheet, about six a
// second, whatever the run is doing (the lava bubbles even while the game is frozen).
class MagmaAnimation : public engine::Component {
public:
    static constexpr const char* MAGMA_PATH = "Sprites/Stage/magma12x24";
    static constexpr int FRAME_NUM = 4;
    static constexpr float FRAME_TIME = 1.0f / 6.0f;  // seconds per frame
    static constexpr int SURFACE_CELL = 0;            // first cell of the surface loop
    static constexpr int BODY_CELL = 4;               // first cell of the body loop

    MagmaAnimation() = default;
    MagmaAnimation(const MagmaAnimation&) = default;

    // Each image with the first cell of its loop.
    void AddImage(engine::Image* image, int firstCell);
    int GetFrame() const { return mFrame; }

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    void Apply();

    std::vector<engine::Image*> mImages;
    std::vector<int> mFirstCells;
    float mTime = 0.0f;
    int mFrame = 0;
};
