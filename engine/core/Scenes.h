#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneTree;

// Scenes registered by name, each a function that builds its nodes into the tree.
// Load() only records the request; the App performs it at the end of the frame (after drawing):
// the scene's nodes are destroyed (persistent ones stay), then the builder runs. A second request in
// the same frame replaces the first.
class Scenes {
public:
    using Builder = std::function<void(SceneTree&)>;

    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();

    // Asks for name to be loaded at the end of this frame. Unknown names are logged and ignored.
    static void Load(std::string_view name);
    static bool HasPendingLoad();

    // Performs a pending load into tree; returns true if a scene was loaded. Called by App at the
    // end of every frame (tests call it directly).
    static bool ApplyPending(SceneTree& tree);
    // Loads at once (start-up, tests).
    static bool LoadNow(SceneTree& tree, std::string_view name);

    // Name of the scene most recently loaded.
    static const std::string& Current();

    // Forgets the registry (tests).
    static void ResetForTesting();
};

} // namespace engine
