#pragma once

#include <array>

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class InputPanel;
class WorldManager;

// Binds the three touch areas to the hero's moves for the player's input pattern and shows the
// one panel layout that the pattern uses.
class InputPanelManager : public engine::Component {
public:
    // What one area does.
    enum class TouchAction : int { HOP, LEFT, RIGHT, FRONT, BACK };
    // What one area calls. Plain function pointers: the nine triples are static tables, so
    // applying a pattern allocates nothing.
    using TouchProcess = void (*)(WorldManager*);
    using Triple = std::array<TouchAction, 3>;

    static constexpr int PATTERN_NUM = 18;
    static constexpr int PANEL_NUM = 4;

    InputPanelManager();
    InputPanelManager(const InputPanelManager&) = default;

    WorldManager* WORLD_MANAGER = nullptr;
    InputPanel* PANEL_A = nullptr;
    InputPanel* PANEL_B = nullptr;
    InputPanel* PANEL_C = nullptr;
    InputPanel* PANEL_D = nullptr;

    int mTypeIndex = 0;
    TouchProcess TouchProcess1;
    TouchProcess TouchProcess2;
    TouchProcess TouchProcess3;

    // Applies a pattern: stores it, shows its panel only, binds its triple.
    void InitPanelManager(int typeIndex);
    void DoTouchProcess1();
    void DoTouchProcess2();
    void DoTouchProcess3();
    // The next demonstration flash on every shown panel.
    void DoDemoFlash();

    // The pattern tables. Indices outside 0..17 act as pattern 3.
    static int GetPanelIndex(int typeIndex);  // 0 A, 1 B, 2 C, 3 D
    static int GetTripleIndex(int typeIndex); // 0..8
    static const Triple& GetTriple(int tripleIndex);
    static const Triple& GetPatternActions(int typeIndex) { return GetTriple(GetTripleIndex(typeIndex)); }
    static TouchProcess GetTouchProcess(TouchAction action);

    InputPanel* GetPanel(int panelIndex) const;

    void RemapReferences(const engine::ReferenceMap& map) override;
};
