#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class ReferenceMap;
} // namespace engine
class KirakiraImage;

// The ring around the score: how far the run has come from the start (score 10) toward the best
// score. It follows its target at RING_SPEED and sparkles once the best is matched.
class ScoreProgressRing : public engine::Component {
public:
    static constexpr float RING_SPEED = 1.0f;  // fill units per second

    ScoreProgressRing() = default;
    ScoreProgressRing(const ScoreProgressRing&) = default;

    engine::Image* IMG_RING = nullptr;        // radial fill 0..1; set by the scene
    KirakiraImage* KIRAKIRA_RING = nullptr;   // set by the scene

    float mCurrentAmount = 0.0f;
    float mTargetAmount = 0.0f;

    // Empties the picture and stops the sparkle; the amounts stay as they are.
    void InitProgressRing();
    // ratio >= 1 is cut to 1 and sparkles.
    void SetProgressRatio(float ratio);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
};
