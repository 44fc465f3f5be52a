#pragma once

#include "engine/core/Component.h"

namespace engine {
class Label;
class ReferenceMap;
} // namespace engine

// A sparkle on a text label: while enabled, the target takes a random light colour
// (each of red, green and blue drawn from 0.5..1 by the game's random source) every
// KIRAKIRA_INTERVAL seconds, never more than once a frame, keeping its opacity.
class KirakiraText : public engine::Component {
public:
    static constexpr float KIRAKIRA_INTERVAL = 0.15f;  // seconds between colour changes

    KirakiraText() = default;
    KirakiraText(engine::Label* target, bool enableFlg) : ENABLE_FLG(enableFlg), TXT_TARGET(target) {}
    KirakiraText(const KirakiraText&) = default;

    bool ENABLE_FLG = false;
    engine::Label* TXT_TARGET = nullptr;
    float mKiraKiraCount = 0.0f;  // seconds until the next change

    // Switches the sparkle on or off; either way the target goes back to opaque white and the next
    // change is a full interval away. Switched off, the target keeps this white until switched on.
    void SetEnableFlg(bool flg);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
};
