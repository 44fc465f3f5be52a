#pragma once

#include "scene/BaseSceneManager.h"

namespace engine {
class Node;
class ReferenceMap;
} // namespace engine
class GhostBoard;
class InputPanelManager;
class WorldManager;

// The main scene's manager: fits the layout to tall phones, starts the panels and the world,
// preloads sounds, forwards the frame to the world, routes the back key, saves on pause, and
// answers the result screen's buttons.
class MainSceneManager : public BaseSceneManager {
public:
    MainSceneManager() = default;
    MainSceneManager(const MainSceneManager&) = default;

    engine::Node* TOP_GROUP = nullptr;
    engine::Node* BOTTOM_GROUP = nullptr;
    engine::Node* MOST_TOP_GROUP = nullptr;
    engine::Node* MOST_BOTTOM_GROUP = nullptr;
    InputPanelManager* INPUT_PANEL_MANAGER = nullptr;
    WorldManager* WORLD_MANAGER = nullptr;
    GhostBoard* GHOST_BOARD = nullptr;

    // The result screen's buttons; each plays SE_OK first.
    void BtnRetry();
    void BtnRanking();
    void BtnShare();
    void BtnReview();
    void BtnGhost();

    // Tall screens (height / width >= 2): top groups to LONG_PHONE_TOP, bottom groups to
    // LONG_PHONE_BOTTOM; otherwise all to 0. Once per scene start.
    void CheckAspect();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void SubStart() override;
    void SubUpdate(float deltaTime) override;
    void SubUpdateBySec() override;
    void SubBackKeyAction() override;
    void SubOnPauseAction() override;
};
