/*
 * Runs a scene held under two roots, one for the current scene and one for nodes that outlive it.
 * Update works on a snapshot of the active components, so hooks may add nodes and components
 * freely. Destruction is queued and carried out by FlushDestroyed, which marks, runs hooks and
 * only then frees memory. ClearScene empties the scene root and leaves the persistent one alone.
 */
#include "engine/core/SceneTree.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

// Looks at the ancestors only, not at n itself.
bool AncestorDestroying(const Node* n) {
    for (const Node* p = n->GetParent(); p != nullptr; p = p->GetParent()) {
        if (p->IsDestroying()) return true;
    }
    return false;
}

} // namespace

SceneTree::SceneTree()
    : mRoot(new Node(this, "", nullptr)), mPersistent(new Node(this, "", nullptr)) {}

SceneTree::~SceneTree() {
    // Give every component its OnDisable/OnDestroy before the memory goes.
    ClearScene();
    mPendingNodes.clear();
    mPendingComponents.clear();
    // The count is read again after each flush, so nodes that a hook adds here are removed too.
    while (mPersistent->GetChildCount() > 0) {
        mPersistent->GetChild(mPersistent->GetChildCount() - 1)->Destroy();
        FlushDestroyed();
    }
}

Node* SceneTree::CreateNode(std::string name, Node* parent) {
    return (parent != nullptr ? parent : mRoot.get())->CreateChild(std::move(name));
}

// A scene node hides a persistent one with the same path.
Node* SceneTree::Find(std::string_view path) const {
    if (Node* n = mRoot->Find(path)) return n;
    return mPersistent->Find(path);
}

void SceneTree::CollectActive(Node* node, std::vector<Component*>& out) {
    if (!node->mActiveInHierarchy) return;
    for (const auto& c : node->mComponents) {
        if (c->mEnabled && !c->mDestroying) out.push_back(c.get());
    }
    for (const auto& child : node->mChildren) CollectActive(child.get(), out);
}

void SceneTree::Update(float deltaTime) {
    mSnapshot.clear();
    CollectActive(mRoot.get(), mSnapshot);
    CollectActive(mPersistent.get(), mSnapshot);
    // Components are deleted only in FlushDestroyed/ClearScene, so the snapshot stays valid here.
    for (size_t i = 0; i < mSnapshot.size(); ++i) {
        Component* c = mSnapshot[i];
        if (!c->mStarted && c->IsActiveAndEnabled()) {
            c->mStarted = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < mSnapshot.size(); ++i) {
        Component* c = mSnapshot[i];
        // The mStarted test holds back a component that was inactive during the Start pass and
        // enabled since.
        if (c->mStarted && c->IsActiveAndEnabled()) c->Update(deltaTime);
    }
}

void SceneTree::FlushDestroyed() {
    // Hooks may destroy more; loop until nothing is pending.
    struct Teardown {
        // Marks the whole subtree before any hook runs, so a Destroy call on one of its nodes
        // returns early and cannot queue a pointer that is about to be freed.
        static void Mark(Node* n) {
            n->mDestroying = true;
            for (auto& c : n->mComponents) c->mDestroying = true;
            for (auto& child : n->mChildren) Mark(child.get());
        }
        static void Hooks(Node* n) {
            // Children first, so a parent's OnDestroy sees its subtree already shut down.
            for (size_t i = 0; i < n->mChildren.size(); ++i) Hooks(n->mChildren[i].get());
            for (size_t i = 0; i < n->mComponents.size(); ++i) {
                Component* c = n->mComponents[i].get();
                n->DeactivateComponent(c);
                if (c->mAwoken) c->OnDestroy();
            }
        }
    };

    // Swapping the queues out lets hooks queue more work for the next round without disturbing
    // these loops.
    while (!mPendingNodes.empty() || !mPendingComponents.empty()) {
        std::vector<Component*> comps;
        comps.swap(mPendingComponents);
        std::vector<Node*> nodes;
        nodes.swap(mPendingNodes);

        for (Component* c : comps) {
            Node* n = c->mNode;
            if (n->mDestroying || AncestorDestroying(n)) continue; // goes with its node below
            n->DeactivateComponent(c);
            if (c->mAwoken) c->OnDestroy();
            auto& list = n->mComponents;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }

        std::vector<Node*> tops;
        for (Node* n : nodes) {
            // If A and A/B are both queued, only A is kept; B is freed with it.
            if (!AncestorDestroying(n)) tops.push_back(n);
        }
        for (Node* n : tops) Teardown::Mark(n);
        for (Node* n : tops) Teardown::Hooks(n);
        for (Node* n : tops) {
            auto& list = n->mParent->mChildren;
            auto it = std::find_if(list.begin(), list.end(), [n](const auto& p) { return p.get() == n; });
            if (it != list.end()) list.erase(it);
        }
    }
}

void SceneTree::ClearScene() {
    FlushDestroyed();
    // Destroy only queues, so the child count stays stable during this loop.
    for (size_t i = 0; i < mRoot->GetChildCount(); ++i) mRoot->GetChild(i)->Destroy();
    FlushDestroyed();
}

void SceneTree::NotifyPause(bool paused) {
    // A local list leaves mSnapshot intact if this is called during Update.
    std::vector<Component*> list;
    CollectActive(mRoot.get(), list);
    CollectActive(mPersistent.get(), list);
    for (Component* c : list) {
        // An earlier hook may have disabled this component.
        if (c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
    }
}

} // namespace engine
