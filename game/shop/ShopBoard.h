#pragma once

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class WorldManager;

// The shop board of the title screen. Not open for business yet: its button answers SE_NG and
// the board never opens, so mOpenFlg stays false.
class ShopBoard : public engine::Component {
public:
    ShopBoard() = default;
    ShopBoard(const ShopBoard&) = default;

    WorldManager* WORLD_MANAGER = nullptr;
    bool mOpenFlg = false;
    bool mInitFlg = false;

    bool IsOpenShopBoard() const { return mOpenFlg; }
    void BtnOpenShopBoard();   // SE_NG: the shop is not available yet
    void BtnCloseShopBoard();  // SE_CANCEL and close
    void OpenShopBoard(bool init);
    void CloseShopBoard();
    void InitShopBoard();

    void RemapReferences(const engine::ReferenceMap& map) override;
};
