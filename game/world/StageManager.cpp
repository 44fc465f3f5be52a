/*
 * Drives the height of the stage node from a countdown. DoScroll lifts the node and starts the
 * count; UpdateStageManager runs it down and places the node by the share that is left.
 */
#include "world/StageManager.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "world/Floor.h"

void StageManager::InitStageManager() {
    mScrollCount = 0.0f;
    if (GetNode() != nullptr) GetNode()->SetLocalPositionY(0.0f);
}

void StageManager::DoScroll() {
    mScrollCount = SCROLL_TIME;
    if (GetNode() != nullptr) GetNode()->SetLocalPositionY(Floor::FLOOR_DIFF_Y);
}

void StageManager::UpdateStageManager(float deltaTime) {
    if (mScrollCount <= 0.0f) return;
    // Cut at 0 so that the last step puts the node at exactly 0 before the early return takes
    // over.
    mScrollCount = std::max(0.0f, mScrollCount - deltaTime);
    UpdateScrollPos(mScrollCount / SCROLL_TIME);
}

void StageManager::UpdateScrollPos(float ratio) {
    if (GetNode() == nullptr) return;
    // Hold for the first half, then slide down one floor.
    const float y = ratio > 0.5f ? Floor::FLOOR_DIFF_Y : 2.0f * ratio * Floor::FLOOR_DIFF_Y;
    GetNode()->SetLocalPositionY(y);
}
