#pragma once

namespace engine {
class SceneTree;
}
class MainSceneManager;

// The main scene ("MainScene"): the tower with its hero, the four touch-panel layouts, the title
// HUD, the curtain, the result screen with its buttons and boards, and the closed boards of
// later features.
class MainSceneLayout {
public:
    static constexpr const char* NAME = "MainScene";
    static void Build(engine::SceneTree& tree);
    // The same into an existing tree, returning the scene's manager (tests).
    static MainSceneManager* BuildInto(engine::SceneTree& tree);
};
