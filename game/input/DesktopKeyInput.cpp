/*
 * Turns arrow and space key presses into touches on the input panel, so the keyboard takes the
 * same path as a finger. Each frame Update maps newly pressed keys to a move, PressMove finds the
 * area that makes this move under the current pattern, and the panel then runs the bound action
 * and lights that area.
 */
#include "input/DesktopKeyInput.h"

#include "engine/core/ReferenceMap.h"
#include "engine/input/Input.h"
#include "input/InputPanel.h"
#include "input/InputPanelManager.h"
#include "world/GameCalcUtil.h"
#include "world/WorldManager.h"

int DesktopKeyInput::FindArea(int typeIndex, Move move, int floorNum) {
    using A = InputPanelManager::TouchAction;
    // FRONT and BACK have no fixed side, so they are resolved to LEFT or RIGHT before comparing.
    // With pattern 6 (HOP, BACK, FRONT) on a left-facing floor, FRONT becomes LEFT, so Move::LEFT
    // gives area 3.
    const bool frontIsLeft = GameCalcUtil::IsLeftDirFloor(floorNum);
    const InputPanelManager::Triple& t = InputPanelManager::GetPatternActions(typeIndex);
    for (int i = 0; i < 3; ++i) {
        Move m = Move::HOP;
        switch (t[static_cast<size_t>(i)]) {
        case A::HOP: m = Move::HOP; break;
        case A::LEFT: m = Move::LEFT; break;
        case A::RIGHT: m = Move::RIGHT; break;
        case A::FRONT: m = frontIsLeft ? Move::LEFT : Move::RIGHT; break;
        case A::BACK: m = frontIsLeft ? Move::RIGHT : Move::LEFT; break;
        }
        if (m == move) return i + 1;
    }
    return 0;
}

void DesktopKeyInput::PressMove(Move move) {
    if (INPUT_PANEL_MANAGER == nullptr) return;
    // Without a world the floor counts as 1, which matters only for patterns that use FRONT and
    // BACK.
    const int floorNum = WORLD_MANAGER != nullptr ? WORLD_MANAGER->mFloorNum : 1;
    const int area = FindArea(INPUT_PANEL_MANAGER->mTypeIndex, move, floorNum);
    InputPanel* panel = INPUT_PANEL_MANAGER->GetPanel(InputPanelManager::GetPanelIndex(INPUT_PANEL_MANAGER->mTypeIndex));
    if (panel == nullptr) return;
    if (area == 1) panel->TouchPanel1();
    if (area == 2) panel->TouchPanel2();
    if (area == 3) panel->TouchPanel3();
}

void DesktopKeyInput::Update(float /*deltaTime*/) {
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::Space)) PressMove(Move::HOP);
    if (Input::GetKeyDown(Key::Left)) PressMove(Move::LEFT);
    if (Input::GetKeyDown(Key::Right)) PressMove(Move::RIGHT);
}

void DesktopKeyInput::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(INPUT_PANEL_MANAGER);
    map.Ref(WORLD_MANAGER);
}
