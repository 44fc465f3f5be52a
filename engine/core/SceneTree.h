#pragma once

#include "engine/core/Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The nodes of the running scene plus those kept across scene loads.
//
// Two hidden roots: the scene root (its children are the scene's top-level nodes, cleared on every
// scene load) and the persistent root (nodes marked DontDestroyOnLoad). Both are walked in that
// order for updates and drawing.
//
// The update walk takes a snapshot of the components first, so components may create, clone,
// re-parent and destroy nodes from Update; new components start in the next frame. The draw walk
// is guarded: re-parenting or reordering from it is refused with a log line.
class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* Root() const { return mRoot.get(); }
    Node* PersistentRoot() const { return mPersistent.get(); }

    // A new top-level node of the scene (parent null) or a child of parent; never null.
    Node* CreateNode(std::string name, Node* parent = nullptr);

    // Finds a node by path "A/B/C" from the scene's top level, then among the persistent nodes.
    Node* Find(std::string_view path) const;

    // One frame of behaviour: Start for components not yet started, then Update(dt) for every
    // enabled component on an active node, in tree order (parents before children).
    void Update(float deltaTime);

    // Deletes everything marked by Destroy(): OnDisable and OnDestroy first, children before parents.
    void FlushDestroyed();

    // Destroys every scene node at once (not the persistent ones); used by scene loading.
    void ClearScene();

    // Sends OnApplicationPause(paused) to every component on an active node.
    void NotifyPause(bool paused);

    // Walk guard for read-only walks (draw list, hit test).
    class WalkGuard {
    public:
        explicit WalkGuard(const SceneTree& tree) : mTree(tree) { ++mTree.mWalkDepth; }
        ~WalkGuard() { --mTree.mWalkDepth; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        const SceneTree& mTree;
    };
    bool IsWalking() const { return mWalkDepth > 0; }

    // Number of structural changes refused during walks since the tree was made (for tests).
    int RefusedChanges() const { return mRefused; }

    // For the scene loader: the top-level node holding the current scene.
    size_t PendingDestroyCount() const { return mPendingNodes.size() + mPendingComponents.size(); }

private:
    friend class Node;
    friend class Component;
    void CollectActive(Node* node, std::vector<Component*>& out);

    std::unique_ptr<Node> mRoot;
    std::unique_ptr<Node> mPersistent;
    std::vector<Node*> mPendingNodes;
    std::vector<Component*> mPendingComponents;
    std::vector<Component*> mSnapshot;
    mutable int mWalkDepth = 0;
    mutable int mRefused = 0;
};

} // namespace engine
