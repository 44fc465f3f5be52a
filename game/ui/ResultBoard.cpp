/*
 * Fills the result texts and the two miniature units from one ResultData, then keeps the miniature
 * moving. InitResultBoard sets the scene once; Update calls UpdateMiniature, which counts
 * mActionCount down and starts a new action for both units whenever it runs out.
 */
#include "ui/ResultBoard.h"

#include "data/Global.h"
#include "engine/core/ReferenceMap.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "text/MyStringUtil.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

std::string ResultBoard::CreateScoreStr(int score, bool eng) {
    // The last digit is the step and the rest is the floor: 57 reads as floor 5, step 7.
    const std::string f = std::to_string(score / 10);
    const std::string s = std::to_string(score % 10);
    return eng ? " " + f + "F." + s + "step !!" : " " + f + "階" + s + "歩に到達！！";
}

// 12.5 becomes 13. The cast cuts toward zero, so this rounding holds for times of zero or more.
int ResultBoard::RoundSec(float sec) { return static_cast<int>(sec + 0.5f); }

void ResultBoard::InitResultBoard(const ResultData& resultData) {
    Global& g = Global::Instance();
    const bool eng = g.IsEnglish();
    if (TXT_NEW_RECORD != nullptr && TXT_NEW_RECORD->GetNode() != nullptr) {
        TXT_NEW_RECORD->GetNode()->SetActive(resultData.mNewRecordFlg);
    }
    if (TXT_SCORE != nullptr) TXT_SCORE->SetText(CreateScoreStr(resultData.mScore, eng));
    if (TXT_MESSAGE != nullptr) {
        TXT_MESSAGE->SetText(MyStringUtil::CreateResultMessage(eng, RoundSec(resultData.mPlayTime), resultData.mScore, resultData.mCoin,
                                                               resultData.mAttackerMnsId, resultData.mLastMoveDir, false));
    }
    if (UNIT_MONSTER != nullptr) {
        UNIT_MONSTER->InitMonster(resultData.mAttackerMnsId);
        UNIT_MONSTER->SetLeftFlg(true);
    }
    if (UNIT_HERO != nullptr) {
        // The skins come from the save data, not from the result.
        const SystemSaveData& sd = g.GetSystemSD();
        UNIT_HERO->InitObj();
        UNIT_HERO->SetWeaponSkin(sd.mSkinWeaponId);
        UNIT_HERO->SetArmorSkin(sd.mSkinArmorId);
        UNIT_HERO->SetLeftFlg(false);
    }
}

void ResultBoard::UpdateMiniature(float deltaTime) {
    mActionCount -= deltaTime;
    // The count starts at 0, so the first update ticks at once. It is reset rather than topped up,
    // so a long frame gives one tick, not several.
    if (mActionCount <= 0.0f) {
        mActionCount = ACTION_INTERVAL;
        if (UNIT_MONSTER != nullptr) {
            UNIT_MONSTER->UpdateActionTurn();
            if (TXT_ACTION_TURN != nullptr) TXT_ACTION_TURN->SetText(std::to_string(UNIT_MONSTER->GetActionTurn() + 1));
        }
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::HOP);
    }
    // The seconds left double as the action ratio from 1 to 0, which works because ACTION_INTERVAL
    // is 1; another interval would need a division here.
    if (UNIT_MONSTER != nullptr) UNIT_MONSTER->UpdateObj(mActionCount);
    if (UNIT_HERO != nullptr) UNIT_HERO->UpdateObj(mActionCount);
}

void ResultBoard::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TXT_NEW_RECORD);
    map.Ref(TXT_SCORE);
    map.Ref(TXT_MESSAGE);
    map.Ref(TXT_ACTION_TURN);
    map.Ref(UNIT_HERO);
    map.Ref(UNIT_MONSTER);
}
