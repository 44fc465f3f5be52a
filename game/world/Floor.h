#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "world/MonsterId.h"

namespace engine {
class Image;
class Node;
class ReferenceMap;
} // namespace engine
class BitmapFont;
class UnitMonster;

// One floor of ten steps: a monster on each step by lottery, the floor's coin, the magma and the
// magma guards, the floor label, the digits of the steps already passed and the ghost marker.
// Odd floors are walked toward rising X, even floors toward falling X.
class Floor : public engine::Component {
public:
    static constexpr float FLOOR_DIFF_Y = 24.0f;           // between neighbouring floors
    static constexpr float FLOOR_LABEL_PRINT_TIME = 0.5f;  // seconds of the label fade-in
    static constexpr float FLOOR_LABEL_OPACITY = 0.9f;     // labels and step digits
    static constexpr float GHOST_FLASH_TIME = 0.3f;        // seconds of the ghost marker fade-out
    static constexpr int STEP_NUM = 10;

    Floor() = default;
    Floor(const Floor&) = default;

    // Set by the scene (the template's are copied by cloning).
    engine::Image* IMG_WALL = nullptr;
    engine::Image* IMG_STEP = nullptr;
    engine::Node* GUARD_GROUP = nullptr;
    engine::Image* IMG_GUARD_BOTTOM = nullptr;
    engine::Image* IMG_GUARD_TOP = nullptr;
    engine::Node* MAGMA_GROUP = nullptr;
    engine::Node* MAGMA_BACK_GROUP = nullptr;
    engine::Node* MAGMA_FRONT_GROUP = nullptr;
    engine::Node* MAGMA_IMG_GROUP1 = nullptr;
    engine::Image* IMG_MAGMA1_BOTTOM = nullptr;
    engine::Image* IMG_MAGMA1_TOP = nullptr;
    engine::Node* MAGMA_IMG_GROUP2 = nullptr;
    engine::Image* IMG_MAGMA2_BOTTOM = nullptr;
    engine::Image* IMG_MAGMA2_TOP = nullptr;
    BitmapFont* BF_FLOOR_NUM_LEFT = nullptr;
    BitmapFont* BF_FLOOR_NUM_RIGHT = nullptr;
    BitmapFont* BF_STEP_NUM = nullptr;
    BitmapFont* BF_STEP_NUM_9 = nullptr;
    std::vector<UnitMonster*> LIST_MONSTER;  // at least one (the template); element k on step k
    UnitMonster* COIN_MONSTER = nullptr;
    engine::Image* IMG_GHOST = nullptr;

    int mFloorNum = -1;
    bool mLeftFlg = false;
    bool mMagmaSwitchFlg = false;
    int mCacheHeroStepNum = -1;
    float mMagmaActionCount = 0.0f;
    float mMagmaActionTime = 1.0f;
    engine::Image* mImgFrontMagmaTop = nullptr;
    engine::Image* mImgFrontMagmaBottom = nullptr;
    float mFloorLabelPrintCount = 0.0f;
    float mGhostFlashCount = 0.0f;

    int GetFloorNum() const { return mFloorNum; }
    bool IsLeftDirFloor() const { return mLeftFlg; }
    void InitFloor(int floorNum);
    void UpdateFloor(float actionRatio);
    void UpdateMonstersActionTurn();
    // Null outside 0 .. the list's length - 1.
    UnitMonster* GetTargetMonster(int stepNum) const;
    void AttackToTargetMonster(int stepNum);
    // Turns the floor's coin and every monster that may become a coin into coin effects;
    // returns how many coins that pays (1 + the monsters still standing).
    int ChangeMonster2Coin();
    void SetFloorVisible(bool flg);
    void SetStepVolume(int stepNum);
    void SetGuardVolume(int stepNum);
    // stepNum 0..10: how many steps are covered; fades in over actionTime (at once when 0).
    void SetMagmaVolume(int stepNum, float actionTime);
    void StopGhostFlash();
    void DoGhostFlash(int stepNum);

    // The text of the step-digit row for a step on a floor walked left or right (11 characters).
    static std::string CalcStepNumText(int stepNum, bool leftFlg);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    // Fades of the magma, the label and the ghost marker; runs even while the run is frozen.
    void Update(float deltaTime) override;

private:
    MonsterId::ID LotteryMonsterId(int floorNum, int stepNum, MonsterId::ID prevMnsId);
    void SetLabelOpacity(float opacity);
};
