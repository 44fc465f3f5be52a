/*
 * Formats values and writes them into labels on request. It keeps no copy of them, so the caller
 * has to push each change; a missing label is skipped.
 */
#include "shop/InfoBoard.h"

#include "engine/core/ReferenceMap.h"
#include "engine/ui/Label.h"
#include "text/MyStringUtil.h"

std::string InfoBoard::CreateCoinStr(int num) { return std::to_string(num) + "G"; }

// The score counts steps, ten to a floor: 57 reads "BEST SCORE 5F.7" and 7 reads "BEST SCORE
// 0F.7".
std::string InfoBoard::CreateBestScoreStr(int score) {
    return "BEST SCORE " + std::to_string(score / 10) + "F." + std::to_string(score % 10);
}

// The clock form reads the same in both languages.
void InfoBoard::UpdatePlayTime(int sec) {
    if (TXT_PLAY_TIME != nullptr) TXT_PLAY_TIME->SetText(MyStringUtil::CreateTimeStr(sec, true));
}

void InfoBoard::UpdateCoinNum(int num) {
    if (TXT_COIN_NUM != nullptr) TXT_COIN_NUM->SetText(CreateCoinStr(num));
}

void InfoBoard::UpdateBestScore(int score) {
    if (TXT_BEST_SCORE != nullptr) TXT_BEST_SCORE->SetText(CreateBestScoreStr(score));
}

void InfoBoard::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TXT_PLAY_TIME);
    map.Ref(TXT_COIN_NUM);
    map.Ref(TXT_BEST_SCORE);
}
