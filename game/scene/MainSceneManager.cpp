/*
 * Connects the scene hooks of the base class to the world, the input panels, the ghost board and
 * the audio. Start-up runs once through SubStart; after that the frame and second ticks go
 * straight to the world, which holds the game's own logic. The button handlers play their sound
 * and then delegate. The object pointers may be null, and the part that depends on a missing one
 * is skipped.
 */
#include "scene/MainSceneManager.h"

#include "audio/AudioManager.h"
#include "data/Global.h"
#include "engine/core/ReferenceMap.h"
#include "engine/platform/Platform.h"
#include "input/InputPanelManager.h"
#include "scene/CheckAspect.h"
#include "ui/GhostBoard.h"
#include "ui/ReviewBoard.h"
#include "world/WorldManager.h"

void MainSceneManager::SubStart() {
    CheckAspect();
    if (INPUT_PANEL_MANAGER != nullptr) INPUT_PANEL_MANAGER->InitPanelManager(Global::Instance().GetSystemSD().mInputTypeIndex);
    // Has to happen in SubStart, because the base class calls SubUpdateBySec right after it and
    // that call already reaches the world.
    if (WORLD_MANAGER != nullptr) WORLD_MANAGER->InitWorldManager();
    AudioManager& audio = AudioManager::Instance();
    audio.PlayBgm(SoundId::BGM_TITLE, true);
    audio.AddSe(SoundId::SE_SLASH);
    audio.AddSe(SoundId::SE_STEP);
    audio.AddSe(SoundId::SE_THROW_BLOCK);
    audio.AddBgm(SoundId::BGM_BATTLE);
}

void MainSceneManager::SubUpdate(float deltaTime) {
    if (WORLD_MANAGER != nullptr) WORLD_MANAGER->UpdateWorldManager(deltaTime);
}

// In a frame where a second completes, this runs before SubUpdate, so the world gets its second
// tick ahead of its frame tick.
void MainSceneManager::SubUpdateBySec() {
    if (WORLD_MANAGER != nullptr) WORLD_MANAGER->UpdateWorldManagerBySec();
}

void MainSceneManager::SubBackKeyAction() {
    // An open ghost board takes the key first, and the return keeps the same press from also
    // reaching the world. With the board closed or absent, the world decides what the key does.
    if (GHOST_BOARD != nullptr && GHOST_BOARD->IsOpenGhostBoard()) {
        AudioManager::Instance().PlayOneShotSe(SoundId::SE_CANCEL);
        GHOST_BOARD->CloseGhostBoard();
        return;
    }
    if (WORLD_MANAGER != nullptr) WORLD_MANAGER->BackKeyAction();
}

// Runs on each pause notification, before the base class sets mPauseFlg, so the record is saved as
// the app leaves the foreground.
void MainSceneManager::SubOnPauseAction() { Global::Instance().SaveSystemSD(); }

void MainSceneManager::BtnRetry() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_OK);
    if (WORLD_MANAGER != nullptr) WORLD_MANAGER->BtnResultClose();
}

void MainSceneManager::BtnRanking() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_OK);
    if (WORLD_MANAGER != nullptr) WORLD_MANAGER->OpenRankingBoard();
}

void MainSceneManager::BtnShare() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_OK);
    if (WORLD_MANAGER != nullptr) WORLD_MANAGER->DoTweet();
}

void MainSceneManager::BtnReview() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_OK);
    engine::Platform::OpenURL(ReviewBoard::APP_URL);
}

void MainSceneManager::BtnGhost() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_OK);
    if (GHOST_BOARD != nullptr) GHOST_BOARD->OpenGhostBoard();
}

void MainSceneManager::CheckAspect() { ApplyLongPhoneLayout({TOP_GROUP, MOST_TOP_GROUP}, {BOTTOM_GROUP, MOST_BOTTOM_GROUP}); }

void MainSceneManager::RemapReferences(const engine::ReferenceMap& map) {
    // A scene pointer added to this class needs its own line here, or the map never sees it.
    map.Ref(TOP_GROUP);
    map.Ref(BOTTOM_GROUP);
    map.Ref(MOST_TOP_GROUP);
    map.Ref(MOST_BOTTOM_GROUP);
    map.Ref(INPUT_PANEL_MANAGER);
    map.Ref(WORLD_MANAGER);
    map.Ref(GHOST_BOARD);
}
