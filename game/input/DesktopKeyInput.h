#pragma once

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class InputPanelManager;
class WorldManager;

// Desktop keys for the main scene: Up or Space hops, Left and Right step toward that side of the
// screen. Each key presses the area of the shown panel that does that move now (lighting it as a
// touch would), whatever the pattern; with front/back patterns the hero's floor decides which area
// that is.
class DesktopKeyInput : public engine::Component {
public:
    DesktopKeyInput() = default;
    DesktopKeyInput(const DesktopKeyInput&) = default;

    InputPanelManager* INPUT_PANEL_MANAGER = nullptr;
    WorldManager* WORLD_MANAGER = nullptr;

    enum class Move : int { HOP, LEFT, RIGHT };
    // The area (1..3) of the current pattern that makes this move on floorNum; 0 when none.
    static int FindArea(int typeIndex, Move move, int floorNum);
    void PressMove(Move move);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
};
