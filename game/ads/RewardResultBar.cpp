/*
 * Shows or hides a bar whose text gives a coin total before and after a bonus; both calls switch
 * the component's whole node, and each pointer is tested first, so a bar with unset parts is
 * tolerated.
 */
#include "ads/RewardResultBar.h"

#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/ui/Label.h"

std::string RewardResultBar::CreateMessage(int prevCoin, int newCoin, bool eng) {
    const std::string tail = std::to_string(prevCoin) + "G → " + std::to_string(newCoin) + "G";
    return eng ? "Get the bonus!　" + tail : "ボーナス獲得！　" + tail;
}

void RewardResultBar::ShowRewardResultBar(int prevCoin, int newCoin) {
    if (TXT_MESSAGE != nullptr) TXT_MESSAGE->SetText(CreateMessage(prevCoin, newCoin, Global::Instance().IsEnglish()));
    mActionCount = ACTION_TIME;
    if (MSG_BOARD != nullptr) MSG_BOARD->SetLocalPositionY(-200.0f);
    if (GetNode() != nullptr) GetNode()->SetActive(true);
}

void RewardResultBar::HideRewardResultBar() {
    mActionCount = 0.0f;
    if (GetNode() != nullptr) GetNode()->SetActive(false);
}

void RewardResultBar::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TXT_MESSAGE);
    map.Ref(MSG_BOARD);
}
