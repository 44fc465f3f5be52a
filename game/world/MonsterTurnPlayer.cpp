/*
 * Drives units through a repeating cycle of action and hold, about one second long. Update counts
 * the action down, then the hold, and calls Beat to start the next turn; mKinds remembers by index
 * what each unit was when added, so Beat can revive it.
 */
#include "world/MonsterTurnPlayer.h"

#include <algorithm>

#include "engine/core/ReferenceMap.h"
#include "world/UnitMonster.h"

void MonsterTurnPlayer::AddUnit(UnitMonster* unit) {
    if (unit == nullptr) return;
    mUnits.push_back(unit);
    mKinds.push_back(unit->GetMonsterId());
    unit->SubUpdateObj(1.0f);
}

void MonsterTurnPlayer::Update(float deltaTime) {
    if (mActionCount > 0.0f) {
        mActionCount = std::max(0.0f, mActionCount - deltaTime);
        const float ratio = mActionCount / ACTION_TIME;
        for (UnitMonster* unit : mUnits) unit->SubUpdateObj(ratio);
        // The hold starts only after the units were drawn at ratio 0.
        if (mActionCount <= 0.0f) mHoldCount = HOLD_TIME;
        return;
    }
    mHoldCount -= deltaTime;
    if (mHoldCount <= 0.0f) Beat();
}

void MonsterTurnPlayer::Beat() {
    ++mBeatCount;
    const bool hit = mHitEvery > 0 && mBeatCount % mHitEvery == 0;
    for (size_t i = 0; i < mUnits.size(); ++i) {
        UnitMonster* unit = mUnits[i];
        // Reviving comes before the turn change, so the fresh unit plays this beat too. A unit
        // added as ZERO stays empty.
        if (unit->GetMonsterId() == MonsterId::ZERO && mKinds[i] != MonsterId::ZERO) unit->InitMonster(mKinds[i]);
        unit->UpdateActionTurn();
        const UnitMonster::STATE state = unit->GetState();
        // The state is read after the turn change, so the strike meets the new stance.
        if (hit && (state == UnitMonster::STAND_LIGHT || state == UnitMonster::STAND_HEAVY)) unit->AddDamage(1);
        unit->SubUpdateObj(1.0f);
    }
    mActionCount = ACTION_TIME;
    if (mOnBeat) mOnBeat(mBeatCount);
}

void MonsterTurnPlayer::RemapReferences(const engine::ReferenceMap& map) { map.Refs(mUnits); }
