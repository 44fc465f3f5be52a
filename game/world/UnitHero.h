#pragma once

#include "world/BaseObj.h"

namespace engine {
class Image;
class Node;
class ReferenceMap;
} // namespace engine

// The knight. Each of his actions is animated from the action ratio (1 at the start, 0 at the
// end); his weapon and armour pictures come from the worn skins.
class UnitHero : public BaseObj {
public:
    enum ACTION : int {
        ZERO = 0,
        HOP = 1,
        STEP_FRONT = 2,
        STEP_BACK = 3,
        GO_NEXT_FLOOR = 4,
        DEATH_FRONT = 5,
        DEATH_BACK = 6,
        DEATH_HOP = 7,
        DEATH_ATTACK = 8,
        DEATH_MAGMA = 9,
        ATTACK_THROUGH = 10,
        ATTACK_REFLECT = 11,
    };

    static constexpr float HOP_HEIGHT = 2.0f;   // height of every hop arc
    static constexpr float PUNIN_SCALE = 0.1f;  // amplitude of every landing squash

    UnitHero() = default;
    UnitHero(const UnitHero&) = default;

    engine::Node* MOVE_GROUP = nullptr;    // offset during actions (inside the mirrored body group)
    engine::Node* BODY_ROTATER = nullptr;  // rotated during falls
    engine::Node* ARMOR_OFFSET = nullptr;  // scaled for squashes and turns
    engine::Image* IMG_WEAPON = nullptr;
    engine::Image* IMG_ARMOR = nullptr;

    ACTION mAction = ZERO;

    void SetWeaponSkin(int id);
    void SetArmorSkin(int id);
    // Starts an action from rest and shows its first frame at once.
    void SetAction(ACTION act);
    ACTION GetAction() const { return mAction; }

    void SubInitObj() override;
    void SubUpdateObj(float actionRatio) override;

    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void SetMove(float x, float y);
    void SetScale(float sx, float sy);
    void SetRotation(float degrees);
    void SetTint(float r, float g, float b, float a);
    void Squash(float a, float phi);
    bool BounceOffFront(float r);
    void Rest();
};
