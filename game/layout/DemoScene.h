#pragma once

namespace engine {
class SceneTree;
}

// The engine's demo scene ("DemoScene"): rotated, mirrored and radially filled images and the
// interface widgets, kept as a visual regression test of the layer.
class DemoScene {
public:
    static constexpr const char* NAME = "DemoScene";
    static void Register();
    static void Build(engine::SceneTree& tree);
};
