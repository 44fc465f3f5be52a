#pragma once

#include "engine/core/Component.h"

// On the stage node (parent of the floors and the hero): after a hop to the next floor the stage
// starts one floor (24 units) high and slides down to 0, so the picture does not jump when the
// floor ring moves.
class StageManager : public engine::Component {
public:
    static constexpr float SCROLL_TIME = 0.6f;  // seconds

    StageManager() = default;
    StageManager(const StageManager&) = default;

    float mScrollCount = 0.0f;  // seconds left of the scroll

    void InitStageManager();
    void DoScroll();
    // Called by the world in GAME_MAIN only.
    void UpdateStageManager(float deltaTime);

private:
    void UpdateScrollPos(float ratio);
};
