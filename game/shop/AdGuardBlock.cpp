/*
 * Shows a number on a block and plays a short throw with it. DoAction only arms the countdown;
 * UpdateAction moves the node each frame and hides it at the end, and InitAdGuardBlock brings it
 * back for the next use.
 */
#include "shop/AdGuardBlock.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "text/BitmapFont.h"

void AdGuardBlock::InitAdGuardBlock(int restNum) {
    // Cancels a throw still in progress, which would otherwise move the block off its origin
    // again.
    mActionCount = 0.0f;
    if (BF_NUM != nullptr) {
        BF_NUM->UpdateString(std::to_string(restNum));
        BF_NUM->SetOpacity(NUM_OPACITY);
    }
    if (engine::Node* n = GetNode()) {
        n->SetLocalPosition(0.0f, 0.0f);
        n->SetLocalRotation(0.0f);
        n->SetActive(true);
    }
}

void AdGuardBlock::DoAction() { mActionCount = ACTION_TIME; }

void AdGuardBlock::UpdateAction(float deltaTime) {
    if (mActionCount <= 0.0f) return;
    mActionCount -= deltaTime;
    engine::Node* n = GetNode();
    if (mActionCount <= 0.0f) {
        mActionCount = 0.0f;
        if (n != nullptr) n->SetActive(false);
        return;
    }
    // Turns the time left into progress from 0 to 1; the factor 2 is 1 / ACTION_TIME and has to
    // change with it. At 0.25 s left t is 0.5, which puts the block at x 12, y 12, turned by -180
    // degrees.
    const float t = 1.0f - 2.0f * mActionCount;
    if (n != nullptr) {
        n->SetLocalPosition(24.0f * t, 12.0f * std::sin(std::numbers::pi_v<float> * t));
        n->SetLocalRotation(-360.0f * t);
    }
}

void AdGuardBlock::RemapReferences(const engine::ReferenceMap& map) { map.Ref(BF_NUM); }
