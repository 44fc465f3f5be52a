#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class ReferenceMap;
} // namespace engine
class InputPanelManager;

// One panel layout: three touch areas, each with a flash overlay. A touch forwards to the manager
// and lights its area, fading over the flash time; the title's demonstration lights them in turn.
class InputPanel : public engine::Component {
public:
    InputPanel() = default;
    InputPanel(const InputPanel&) = default;

    InputPanelManager* INPUT_PANEL_MANAGER = nullptr;
    engine::Image* IMG_SCREEN_1 = nullptr;
    engine::Image* IMG_SCREEN_2 = nullptr;
    engine::Image* IMG_SCREEN_3 = nullptr;

    float mFlashCount = 0.0f;                     // seconds left of the running flash
    engine::Image* mImageFlashTarget = nullptr;   // null: a sweep over all three areas
    int mDemoCount = 0;                           // area of the next demonstration flash, 0..2

    void TouchPanel1();
    void TouchPanel2();
    void TouchPanel3();
    // Starts a flash of target (null: a sweep over the three areas lasting four flash times).
    void DoFlash(engine::Image* target);
    void DoDemoFlash();
    // The per-frame step of the flash with explicit settings (seconds, opacity 0..1).
    void UpdateFlash(float deltaTime, float flashTime, float flashBrightness);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    void DoFlash(engine::Image* target, float flashTime);
};
