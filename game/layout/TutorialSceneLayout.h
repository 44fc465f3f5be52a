#pragma once

namespace engine {
class SceneTree;
}
class TutorialSceneManager;

// The tutorial scene ("TutorialScene"): a row of positions, three move buttons that show what
// they do, three monsters acting their turns, a start button and the curtain.
class TutorialSceneLayout {
public:
    static constexpr const char* NAME = "TutorialScene";
    static void Build(engine::SceneTree& tree);
    static TutorialSceneManager* BuildInto(engine::SceneTree& tree);
};
