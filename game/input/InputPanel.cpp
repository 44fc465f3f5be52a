/*
 * Handles touches on a panel's three areas and animates the flash that answers them. A touch first
 * runs the manager's action, then DoFlash clears the overlays and starts a countdown that Update
 * runs down each frame, deriving opacity from the time left. The flash time and brightness come
 * from the shared data, read again every frame, so a change there affects a flash already running.
 */
#include "input/InputPanel.h"

#include <algorithm>

#include "data/Global.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "input/InputPanelManager.h"

namespace {
void SetOpacity(engine::Image* img, float a) {
    if (img != nullptr) img->SetOpacity(a);
}
} // namespace

void InputPanel::TouchPanel1() {
    if (INPUT_PANEL_MANAGER != nullptr) INPUT_PANEL_MANAGER->DoTouchProcess1();
    DoFlash(IMG_SCREEN_1);
}

void InputPanel::TouchPanel2() {
    if (INPUT_PANEL_MANAGER != nullptr) INPUT_PANEL_MANAGER->DoTouchProcess2();
    DoFlash(IMG_SCREEN_2);
}

void InputPanel::TouchPanel3() {
    if (INPUT_PANEL_MANAGER != nullptr) INPUT_PANEL_MANAGER->DoTouchProcess3();
    DoFlash(IMG_SCREEN_3);
}

void InputPanel::DoFlash(engine::Image* target) { DoFlash(target, Global::Instance().GetShareData().mFlashTime); }

void InputPanel::DoFlash(engine::Image* target, float flashTime) {
    SetOpacity(IMG_SCREEN_1, 0.0f);
    SetOpacity(IMG_SCREEN_2, 0.0f);
    SetOpacity(IMG_SCREEN_3, 0.0f);
    // The sweep gets four flash times because it has to fit a pause and three separate fades.
    mFlashCount = target != nullptr ? flashTime : flashTime * 4.0f;
    mImageFlashTarget = target;
}

void InputPanel::DoDemoFlash() {
    // The next area waits until the running flash has ended, so calling this every frame steps
    // through the areas one at a time.
    if (mFlashCount > 0.0f) return;
    engine::Image* targets[3] = {IMG_SCREEN_1, IMG_SCREEN_2, IMG_SCREEN_3};
    DoFlash(targets[std::clamp(mDemoCount, 0, 2)]);
    mDemoCount = (mDemoCount + 1) % 3;
}

void InputPanel::Update(float deltaTime) {
    const ShareData& sd = Global::Instance().GetShareData();
    UpdateFlash(deltaTime, sd.mFlashTime, sd.mFlashBrightness);
}

void InputPanel::UpdateFlash(float deltaTime, float flashTime, float flashBrightness) {
    if (mFlashCount <= 0.0f) return;
    // Stopping at exactly zero lets the last step draw opacity 0, so no faint overlay stays
    // behind.
    mFlashCount = std::max(0.0f, mFlashCount - deltaTime);
    if (flashTime <= 0.0f) return;
    if (mImageFlashTarget != nullptr) {
        // Linear fade: with a flash time of 0.2 and 0.1 seconds left, the overlay has half the set
        // brightness.
        mImageFlashTarget->SetOpacity(flashBrightness * mFlashCount / flashTime);
        return;
    }
    // A sweep: a short pause, then areas 1, 2, 3 light and fade in turn.
    const float p = mFlashCount / (3.0f * flashTime);
    // p falls from 4/3 to 0, so the higher thresholds come first in time. The pause lasts 1.45
    // flash times, until p reaches 0.85; each area then starts at full brightness (0.25 * 4) and
    // fades over a p span of 0.25, or 0.75 flash times. Below 0.1 all three are dark.
    if (p > 0.85f) return;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    if (p > 0.6f) {
        a1 = flashBrightness * (p - 0.6f) * 4.0f;
    } else if (p > 0.35f) {
        a2 = flashBrightness * (p - 0.35f) * 4.0f;
    } else if (p > 0.1f) {
        a3 = flashBrightness * (p - 0.1f) * 4.0f;
    }
    SetOpacity(IMG_SCREEN_1, a1);
    SetOpacity(IMG_SCREEN_2, a2);
    SetOpacity(IMG_SCREEN_3, a3);
}

void InputPanel::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(INPUT_PANEL_MANAGER);
    map.Ref(IMG_SCREEN_1);
    map.Ref(IMG_SCREEN_2);
    map.Ref(IMG_SCREEN_3);
    map.Ref(mImageFlashTarget);
}
