#pragma once

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class InputPanelManager;

// The option board. Not available yet: opening it answers SE_NG and leaves it closed
// (mOpenFlg false), so nothing in the run is frozen by it.
class OptionBoard : public engine::Component {
public:
    OptionBoard() = default;
    OptionBoard(const OptionBoard&) = default;

    InputPanelManager* INPUT_PANEL_MANAGER = nullptr;
    bool mOpenFlg = false;
    bool mInitFlg = false;

    void OpenOptionBoard();
    // Re-applies the saved input pattern to the panels, then closes.
    void CloseOptionBoard();
    bool IsOpenOptionBoard() const { return mOpenFlg; }
    void BtnOpenOptionBoard();   // SE_NG while the board is not available
    void BtnCloseOptionBoard();  // SE_CANCEL and close
    // Stores the pattern in the player record; the panels follow when the board closes.
    void ChangeInputType(int typeIndex);

    void RemapReferences(const engine::ReferenceMap& map) override;
};
