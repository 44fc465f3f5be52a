#pragma once

#include <string>

#include "engine/core/Component.h"
#include "world/ResultData.h"

namespace engine {
class Label;
class ReferenceMap;
} // namespace engine
class UnitHero;
class UnitMonster;

// The result of a run: how far the knight got, a sentence about the run, and a looping miniature
// of him hopping in front of the monster that beat him, with its turn counter.
class ResultBoard : public engine::Component {
public:
    static constexpr float ACTION_INTERVAL = 1.0f;  // seconds per miniature tick

    ResultBoard() = default;
    ResultBoard(const ResultBoard&) = default;

    engine::Label* TXT_NEW_RECORD = nullptr;
    engine::Label* TXT_SCORE = nullptr;
    engine::Label* TXT_MESSAGE = nullptr;
    engine::Label* TXT_ACTION_TURN = nullptr;
    UnitHero* UNIT_HERO = nullptr;
    UnitMonster* UNIT_MONSTER = nullptr;

    float mActionCount = 0.0f;  // seconds to the next tick

    void InitResultBoard(const ResultData& resultData);
    // The per-frame miniature tick.
    void UpdateMiniature(float deltaTime);

    // " {floor}F.{step}step !!" or " {floor}階{step}歩に到達！！"
    static std::string CreateScoreStr(int score, bool eng);
    // Seconds rounded half up, as the result texts show them.
    static int RoundSec(float sec);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override { UpdateMiniature(deltaTime); }
};
