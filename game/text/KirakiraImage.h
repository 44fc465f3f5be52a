#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class ReferenceMap;
} // namespace engine

// A sparkle on an image (the full score ring): while enabled, the target takes a random light colour
// (each of red, green and blue drawn from 0.5..1 by the game's random source) every
// KIRAKIRA_INTERVAL seconds, never more than once a frame, keeping its opacity.
class KirakiraImage : public engine::Component {
public:
    static constexpr float KIRAKIRA_INTERVAL = 0.15f;  // seconds between colour changes

    KirakiraImage() = default;
    KirakiraImage(engine::Image* target, bool enableFlg) : ENABLE_FLG(enableFlg), IMG_TARGET(target) {}
    KirakiraImage(const KirakiraImage&) = default;

    bool ENABLE_FLG = false;
    engine::Image* IMG_TARGET = nullptr;
    float mKiraKiraCount = 0.0f;  // seconds until the next change

    // Switches the sparkle on or off; either way the target goes back to opaque white and the next
    // change is a full interval away. Switched off, the target keeps this white until switched on.
    void SetEnableFlg(bool flg);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
};
