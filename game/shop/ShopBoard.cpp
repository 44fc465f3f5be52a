/*
 * Both ways of opening only write a log line and leave the board's state alone, while closing
 * really clears the flag and hides the node.
 */
#include "shop/ShopBoard.h"

#include "audio/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "world/WorldManager.h"

// The shop is not open yet: its button says no and the board stays closed.
void ShopBoard::BtnOpenShopBoard() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_NG);
    engine::Log::Write("ShopBoard: the shop is not available in this build");
}

void ShopBoard::BtnCloseShopBoard() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_CANCEL);
    CloseShopBoard();
}

void ShopBoard::OpenShopBoard(bool /*init*/) { engine::Log::Write("ShopBoard: the shop is not available in this build"); }

// Silent; BtnCloseShopBoard adds the sound. Closing a board that is already closed is harmless, as
// it just sets the same state again.
void ShopBoard::CloseShopBoard() {
    mOpenFlg = false;
    if (GetNode() != nullptr) GetNode()->SetActive(false);
}

void ShopBoard::InitShopBoard() {}

void ShopBoard::RemapReferences(const engine::ReferenceMap& map) { map.Ref(WORLD_MANAGER); }
