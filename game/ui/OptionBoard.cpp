/*
 * Answers the option button with a refusal sound and a log entry, and passes a chosen input
 * pattern on in two steps. ChangeInputType only writes the index to the system save data;
 * CloseOptionBoard later hands it to the input panels.
 */
#include "ui/OptionBoard.h"

#include "audio/AudioManager.h"
#include "data/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "input/InputPanelManager.h"

// The options are not available yet: the board never opens, so it never freezes the run.
void OptionBoard::OpenOptionBoard() { engine::Log::Write("OptionBoard: the options are not available in this build"); }

void OptionBoard::CloseOptionBoard() {
    // Read at closing time, so of several changes only the last reaches the panels.
    if (INPUT_PANEL_MANAGER != nullptr) INPUT_PANEL_MANAGER->InitPanelManager(Global::Instance().GetSystemSD().mInputTypeIndex);
    mOpenFlg = false;
    if (GetNode() != nullptr) GetNode()->SetActive(false);
}

void OptionBoard::BtnOpenOptionBoard() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_NG);
    OpenOptionBoard();
}

void OptionBoard::BtnCloseOptionBoard() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_CANCEL);
    CloseOptionBoard();
}

void OptionBoard::ChangeInputType(int typeIndex) { Global::Instance().GetSystemSD().mInputTypeIndex = typeIndex; }

void OptionBoard::RemapReferences(const engine::ReferenceMap& map) { map.Ref(INPUT_PANEL_MANAGER); }
