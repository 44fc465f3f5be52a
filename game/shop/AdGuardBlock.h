#pragma once

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class BitmapFont;

// The block on the title that shows how many runs remain until the next interstitial; thrown off
// to the right along an arch, one full turn, when a run starts.
class AdGuardBlock : public engine::Component {
public:
    static constexpr float ACTION_TIME = 0.5f;  // seconds of the throw
    static constexpr float NUM_OPACITY = 0.25f;

    AdGuardBlock() = default;
    AdGuardBlock(const AdGuardBlock&) = default;

    BitmapFont* BF_NUM = nullptr;
    float mActionCount = 0.0f;  // seconds left of the throw; 0 when idle

    // Back at its origin, upright and shown, with restNum on it.
    void InitAdGuardBlock(int restNum);
    void DoAction();
    // The per-frame step of the throw.
    void UpdateAction(float deltaTime);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override { UpdateAction(deltaTime); }
};
