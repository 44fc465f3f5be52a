#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "world/MonsterId.h"

namespace engine {
class ReferenceMap;
}
class UnitMonster;

// Plays monsters through their turns on a clock, with the same rules as a run: each beat advances
// every unit one turn and plays one action (ratio 1 down to 0), then holds its last frame. For
// scenes that show monsters without a hero (the gallery, the tutorial's samples).
//
// Optionally every hitEvery-th beat strikes the units that a forward step would hit (light and
// heavy ones), so their hit and death animations show too; a slain unit comes back as a fresh one
// of its kind on the next beat.
class MonsterTurnPlayer : public engine::Component {
public:
    static constexpr float ACTION_TIME = 0.6f;  // seconds of one action
    static constexpr float HOLD_TIME = 0.4f;    // seconds the last frame holds between beats

    MonsterTurnPlayer() = default;
    MonsterTurnPlayer(const MonsterTurnPlayer&) = default;

    // The unit stays a kind of its own: when slain it is re-made as the kind it has now.
    void AddUnit(UnitMonster* unit);
    void SetHitEvery(int beats) { mHitEvery = beats; }
    // Called after every beat's turn change, with the beat's number (1 for the first).
    void SetOnBeat(std::function<void(int)> onBeat) { mOnBeat = std::move(onBeat); }
    int GetBeatCount() const { return mBeatCount; }
    const std::vector<UnitMonster*>& GetUnits() const { return mUnits; }

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    void Beat();

    std::vector<UnitMonster*> mUnits;
    std::vector<MonsterId::ID> mKinds;
    std::function<void(int)> mOnBeat;
    int mHitEvery = 0;
    int mBeatCount = 0;
    float mActionCount = 0.0f;
    float mHoldCount = HOLD_TIME;
};
