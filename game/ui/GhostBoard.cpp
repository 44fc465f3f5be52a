/*
 * Sums up two runs as one line of text each, the stored ghost times and the play log, so the
 * player can choose between them. Opening fills both labels from ShareData before the node is
 * shown, so old text is never visible. Both answers end in CloseGhostBoard; only yes has ShareData
 * build a ghost map first.
 */
#include "ui/GhostBoard.h"

#include "audio/AudioManager.h"
#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/ui/Label.h"

std::string GhostBoard::CreateGhostStr(const std::map<int, float>& timeMap, bool newFlg, bool eng) {
    // An empty map gives floor 0 and 0 seconds, and floors below 1 add time without becoming the
    // last floor. {1: 2.4, 2: 3.2} gives floor 2 and 5.6 + 0.5 = 6.1, cut to 6.
    int lastFloor = 0;
    float total = 0.0f;
    for (const auto& [floorNum, sec] : timeMap) {
        if (floorNum > lastFloor) lastFloor = floorNum;
        total += sec;
    }
    const std::string f = std::to_string(lastFloor);
    const std::string s = std::to_string(static_cast<int>(total + 0.5f));  // half up, as the result board
    if (eng) return std::string(newFlg ? "New" : "Old") + " ghost : " + f + "F (" + s + "sec)";
    return std::string(newFlg ? "今回" : "前回") + "　" + f + "階突破（" + s + "秒）";
}

void GhostBoard::OpenGhostBoard() {
    Global& g = Global::Instance();
    const ShareData& sd = g.GetShareData();
    if (TXT_OLD_LAST_FLOOR != nullptr) TXT_OLD_LAST_FLOOR->SetText(CreateGhostStr(sd.mGhostTimeMap, false, g.IsEnglish()));
    if (TXT_NEW_LAST_FLOOR != nullptr) TXT_NEW_LAST_FLOOR->SetText(CreateGhostStr(sd.mPlayLogMap, true, g.IsEnglish()));
    if (GetNode() != nullptr) GetNode()->SetActive(true);
}

void GhostBoard::CloseGhostBoard() {
    if (GetNode() != nullptr) GetNode()->SetActive(false);
}

bool GhostBoard::IsOpenGhostBoard() const { return GetNode() != nullptr && GetNode()->IsActiveInHierarchy(); }

void GhostBoard::BtnYes() {
    Global::Instance().GetShareData().CreateGhostTimeMap();
    // Nothing in this class shows the button again; that is left to its owner.
    if (BTN_GHOST != nullptr) BTN_GHOST->SetActive(false);
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_CREATE_GHOST);
    CloseGhostBoard();
}

void GhostBoard::BtnNo() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_CANCEL);
    CloseGhostBoard();
}

void GhostBoard::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(BTN_GHOST);
    map.Ref(TXT_OLD_LAST_FLOOR);
    map.Ref(TXT_NEW_LAST_FLOOR);
}
