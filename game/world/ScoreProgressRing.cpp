/*
 * Moves a radial fill toward a target amount. SetProgressRatio stores only the target and switches
 * the sparkle at once; Update then brings the shown amount closer on each call, so the sparkle can
 * start before the fill has caught up.
 */
#include "world/ScoreProgressRing.h"

#include <algorithm>

#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "text/KirakiraImage.h"

void ScoreProgressRing::InitProgressRing() {
    if (IMG_RING != nullptr) IMG_RING->SetFillAmount(0.0f);
    if (KIRAKIRA_RING != nullptr) KIRAKIRA_RING->SetEnableFlg(false);
}

void ScoreProgressRing::SetProgressRatio(float ratio) {
    const bool full = ratio >= 1.0f;
    if (full) ratio = 1.0f;
    // Switching restarts the sparkle's colour cycle, so a sparkle already on is left running.
    if (KIRAKIRA_RING != nullptr && KIRAKIRA_RING->ENABLE_FLG != full) KIRAKIRA_RING->SetEnableFlg(full);
    mTargetAmount = ratio;
}

void ScoreProgressRing::Update(float deltaTime) {
    const float before = mCurrentAmount;
    const float stepAmount = deltaTime * RING_SPEED;
    if (mCurrentAmount < mTargetAmount) {
        // Stops at the target: 0.95 with a step of 0.1 toward 1 gives 1, not 1.05, so the fill
        // does not swing round it.
        mCurrentAmount = std::min(mCurrentAmount + stepAmount, mTargetAmount);
    } else if (mCurrentAmount > mTargetAmount) {
        mCurrentAmount = std::max(mCurrentAmount - stepAmount, mTargetAmount);
    }
    if (mCurrentAmount != before && IMG_RING != nullptr) IMG_RING->SetFillAmount(mCurrentAmount);
}

void ScoreProgressRing::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(IMG_RING);
    map.Ref(KIRAKIRA_RING);
}
