#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Label;
class ReferenceMap;
} // namespace engine
class InfoBoard;
class RewardResultBar;

// The result screen's offer of bonus coins for watching a rewarded video.
class AdCoinButton : public engine::Component {
public:
    AdCoinButton() = default;
    AdCoinButton(const AdCoinButton&) = default;

    engine::Label* TXT_MESSAGE = nullptr;
    InfoBoard* INFO_BOARD = nullptr;
    RewardResultBar* REWARD_RESULT_BAR = nullptr;
    int mCoinNum = 0;

    // The bonus: the run's coins cut to a multiple of ten, plus ten.
    void InitAdCoinButton(int baseCoinNum);
    void BtnAction();
    void AdsCallbackSuccess(bool result);

    static int CalcBonusCoin(int baseCoinNum);
    static std::string CreateMessage(int coinNum, bool eng);

    void RemapReferences(const engine::ReferenceMap& map) override;
};
