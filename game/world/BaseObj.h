#pragma once

#include "engine/core/Component.h"

namespace engine {
class Node;
class ReferenceMap;
} // namespace engine

// The common base of the hero and the monsters: stands a unit on a floor and step and turns it
// to face left or right. Units sit in the floor's (or stage's) space; a step is 12 units wide.
class BaseObj : public engine::Component {
public:
    BaseObj() = default;
    BaseObj(const BaseObj&) = default;
    ~BaseObj() override = default;

    engine::Node* BODY_GROUP = nullptr;  // mirrored to face left; set by the scene
    bool mLeftFlg = false;               // faces toward falling X

    void InitObj() { SubInitObj(); }
    void UpdateObj(float actionRatio) { SubUpdateObj(actionRatio); }

    void SetLeftFlg(bool flg);
    bool IsLeft() const { return mLeftFlg; }

    // Step 0 of an odd floor is at X -48 and step 9 at X 60; even floors are mirrored.
    void SetPos(int floorNum, int stepNum, float offsetY);
    // The local X of a step on a floor (what SetPos uses).
    static float CalcStepX(int floorNum, int stepNum);

    virtual void SubInitObj() {}
    // actionRatio runs from 1 (the action starts) down to 0 (it has ended).
    virtual void SubUpdateObj(float /*actionRatio*/) {}

    void RemapReferences(const engine::ReferenceMap& map) override;
};
