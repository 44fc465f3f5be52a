/*
 * Places a unit by floor and step and mirrors its body to set the facing.
 */
#include "world/BaseObj.h"

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "world/GameConst.h"

void BaseObj::SetLeftFlg(bool flg) {
    mLeftFlg = flg;
    if (BODY_GROUP != nullptr) {
        const engine::Vec2 s = BODY_GROUP->GetLocalScale();
        // X is set outright, not multiplied, so repeating a call never flips the unit back.
        BODY_GROUP->SetLocalScale(flg ? -1.0f : 1.0f, s.y);
    }
}

float BaseObj::CalcStepX(int floorNum, int stepNum) {
    // Odd floors run toward rising X; floor 0 and the other even floors are their mirror.
    const bool oddFloor = (floorNum % 2) != 0;
    // Step 8 is at 4 * 12 = 48 on floor 1 and at -48 on floor 2. Odd floors below zero count as
    // odd too, since -3 % 2 is -1, not 0.
    const float steps = oddFloor ? static_cast<float>(stepNum - 4) : static_cast<float>(4 - stepNum);
    return steps * GameConst::BLOCK_SIZE;
}

void BaseObj::SetPos(int floorNum, int stepNum, float offsetY) {
    engine::Node* node = GetNode();
    if (node == nullptr) return;
    node->SetLocalPosition(engine::Vec3{CalcStepX(floorNum, stepNum), offsetY, 0.0f});
}

void BaseObj::RemapReferences(const engine::ReferenceMap& map) { map.Ref(BODY_GROUP); }
