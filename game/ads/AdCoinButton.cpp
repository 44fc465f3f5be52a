/*
 * Offers bonus coins in exchange for a video: InitAdCoinButton works out the amount and writes the
 * message, BtnAction hides the offer and starts a loaded video, and the callback updates the saved
 * coins and the displays. InitAdCoinButton has to run first, because mCoinNum is 0 until then.
 */
#include "ads/AdCoinButton.h"

#include "ads/RewardResultBar.h"
#include "ads/VideoAdsManager.h"
#include "audio/AudioManager.h"
#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/ui/Label.h"
#include "shop/InfoBoard.h"

// Integer division drops the last digit: 47 gives 40 + 10 = 50, and 0 still gives 10.
int AdCoinButton::CalcBonusCoin(int baseCoinNum) { return (baseCoinNum / 10) * 10 + 10; }

std::string AdCoinButton::CreateMessage(int coinNum, bool eng) {
    const std::string n = std::to_string(coinNum);
    return eng ? "Watch the ads → Coin +" + n + "G" : "動画広告を見てコイン+" + n + "Gゲット";
}

void AdCoinButton::InitAdCoinButton(int baseCoinNum) {
    mCoinNum = CalcBonusCoin(baseCoinNum);
    if (TXT_MESSAGE != nullptr) TXT_MESSAGE->SetText(CreateMessage(mCoinNum, Global::Instance().IsEnglish()));
}

void AdCoinButton::BtnAction() {
    if (GetNode() != nullptr) GetNode()->SetActive(false);
    VideoAdsManager& v = VideoAdsManager::Instance();
    if (v.IsRewardLoaded()) v.ShowReward([this](bool result) { AdsCallbackSuccess(result); });
}

void AdCoinButton::AdsCallbackSuccess(bool result) {
    SystemSaveData& sd = Global::Instance().GetSystemSD();
    // Read before AddCoin, so the bar receives both the old and the new total.
    const int prev = sd.mCoinNum;
    sd.AddCoin(mCoinNum);
    if (INFO_BOARD != nullptr) INFO_BOARD->UpdateCoinNum(sd.mCoinNum);
    if (result) AudioManager::Instance().PlayOneShotSe(SoundId::SE_BUY);
    if (REWARD_RESULT_BAR != nullptr) REWARD_RESULT_BAR->ShowRewardResultBar(prev, sd.mCoinNum);
}

void AdCoinButton::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TXT_MESSAGE);
    map.Ref(INFO_BOARD);
    map.Ref(REWARD_RESULT_BAR);
}
