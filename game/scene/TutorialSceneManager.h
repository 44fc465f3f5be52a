#pragma once

#include <vector>

#include "scene/BaseSceneManager.h"

namespace engine {
class Image;
class ReferenceMap;
} // namespace engine
class UnitHero;
class UnitMonster;

// The tutorial: a row of positions the hero hops and steps on with three buttons, three monsters
// that animate their turns, and a curtain that fades into the main scene once he has walked far
// enough to the right. The start button (and the back key) leaves at any time.
class TutorialSceneManager : public BaseSceneManager {
public:
    static constexpr float ACTION_TIME = 0.9f;   // seconds of one move's animation
    static constexpr float CURTAIN_TIME = 1.0f;  // seconds of the closing fade
    static constexpr float CELL_WIDTH = 12.0f;   // local x per position
    static constexpr int GOAL_POS = 4;           // from here every button walks out to the right
    static constexpr int MIN_POS = -3;

    TutorialSceneManager() = default;
    TutorialSceneManager(const TutorialSceneManager&) = default;

    engine::Image* IMG_CURTAIN = nullptr;
    UnitHero* UNIT_HERO = nullptr;
    std::vector<UnitMonster*> LIST_UNIT_MONSTER;

    int mHeroPos = 0;
    float mActionCount = 0.0f;   // seconds left of the running move animation
    float mCurtainCount = 0.0f;  // seconds left of the closing fade; 0 when not closing

    void BtnGameStart();
    void BtnTop() { BtnAction(0); }
    void BtnLeft() { BtnAction(-1); }
    void BtnRight() { BtnAction(1); }
    // One move: dir -1 left, 0 hop, +1 right.
    void BtnAction(int dir);
    void SetHeroPos(int pos);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void SubStart() override;
    void SubUpdate(float deltaTime) override;
    void SubBackKeyAction() override;
};
