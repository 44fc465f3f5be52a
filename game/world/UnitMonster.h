#pragma once

#include "world/BaseObj.h"
#include "world/MonsterId.h"

namespace engine {
class Image;
class Node;
class ReferenceMap;
} // namespace engine

// One thing standing on a step: a monster, a needle, the floor's coin or a coin effect. It acts
// only when the hero moves (UpdateActionTurn), and its kind and turn decide what it is for that
// move (GetState). Every animation is a function of the hero's action ratio.
class UnitMonster : public BaseObj {
public:
    enum STATE : int {
        ZERO = 0,         // never reported
        STAND_LIGHT = 1,  // slashed and passed by a forward step
        STAND_HEAVY = 2,  // takes 1 damage from a forward step, the hero bounces
        STAND_GUARD = 3,  // guards, the hero bounces
        STAND_COIN = 4,   // gives a coin, the hero bounces
        ATTACK = 5,       // deadly to walk into or to stand under
        THROUGH = 6,      // passable; also every empty step
    };

    UnitMonster() = default;
    UnitMonster(const UnitMonster&) = default;

    engine::Node* BODY_ROTATER = nullptr;  // turns the body (the needles share one set of pictures)
    engine::Image* IMG_BODY = nullptr;     // the body picture

    MonsterId::ID mMonsterId = MonsterId::ZERO;
    int mHp = 1;               // 0: slain, removed when the action ends
    bool mDamageFlg = false;   // hit during the current action
    int mBasePicIndex = 0;     // first picture of the kind in the monster sheet
    int mPoseIndex = 0;        // added to mBasePicIndex
    int mActionTurn = 0;       // 0 .. interval - 1

    // A fresh monster of kind id (ZERO empties the step); its turn is drawn at random.
    void InitMonster(MonsterId::ID id);
    // One turn on: wraps at the kind's action interval.
    void UpdateActionTurn();
    STATE GetState() const { return GetStateOf(mMonsterId, mActionTurn); }
    // Lowers the hit points, never below 0.
    void AddDamage(int damage);
    MonsterId::ID GetMonsterId() const { return mMonsterId; }
    int GetActionTurn() const { return mActionTurn; }
    int GetHp() const { return mHp; }
    int GetPoseIndex() const { return mPoseIndex; }

    // The state a kind reports on a turn; THROUGH for kinds and turns outside the table.
    static STATE GetStateOf(MonsterId::ID id, int turn);

    void SubInitObj() override {}
    void SubUpdateObj(float actionRatio) override;

    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void ChangePose(int poseIndex, bool init);
    void ActionUpdateProcess(float r);
    void DamageActionUpdateProcess(float r, int damagePicNo);

    void SetBodyScale(float sx, float sy);
    void SetBodyY(float y);
    void SetBodyPos(float x, float y);
    void SetBodyOpacity(float a);
    void Squash(float a, float phi);
    void Stretch(float a, float phi);
};
