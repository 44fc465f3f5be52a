#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Component.h"
#include "engine/core/ReferenceMap.h"
#include "engine/core/Vec2.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class SceneTree;

// A scene-graph node: name, parent, ordered children, local transform, active flag, components.
//
// Transform: local position (x, y in canvas units, y up; z kept but unused for drawing), rotation
// about Z in degrees (counter-clockwise positive), local scale (a negative x mirrors). The world
// transform is parent world * T * R * S, cached and refreshed lazily when a dirty flag (which spreads
// to the children) says so.
//
// Ownership: a node owns its children and components. Every node belongs to one SceneTree and is
// created through SceneTree::CreateNode, Node::CreateChild or Node::Clone. Pointers stay valid until
// the node is destroyed: Destroy() takes effect at the end of the frame (SceneTree::FlushDestroyed).
//
// Changes that would reorder or remove nodes under a walk in progress (re-parent, reorder,
// DontDestroyOnLoad) are refused with a log line and a false result while the tree is being walked
// for drawing or hit testing. Appending (CreateChild, Clone, AddComponent) is always allowed; walks
// simply reach the new nodes too. Removal is always deferred (Destroy).
class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    const std::string& GetName() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    SceneTree* GetTree() const { return mTree; }

    // ---- hierarchy ----
    Node* GetParent() const { return mParent; }
    size_t GetChildCount() const { return mChildren.size(); }
    // The child at index (0 = drawn first); index must be below GetChildCount() (std::out_of_range).
    Node* GetChild(size_t index) const { return mChildren.at(index).get(); }
    // Appends a new child (last in draw order); never null.
    Node* CreateChild(std::string name);
    // Moves this node under newParent as its last child. worldPositionStays keeps the world
    // position, rotation and scale (as far as a TRS can express them); otherwise the local transform
    // is kept. Refuses (false) a null parent, a parent in another tree, or a parent inside this subtree.
    bool SetParent(Node* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    bool SetSiblingIndex(int index);
    bool SetAsLastSibling();
    bool SetAsFirstSibling();
    bool IsChildOf(const Node* ancestor) const; // true for ancestor == this as well

    // Finds a descendant by a path of names "A/B/C" relative to this node (first match per level).
    Node* Find(std::string_view path) const;
    // The path from the scene's top level, "A/B/C".
    std::string GetPath() const;

    // ---- transform ----
    Vec3 GetLocalPosition() const { return mPosition; }
    void SetLocalPosition(Vec3 p);
    void SetLocalPosition(float x, float y) { SetLocalPosition(Vec3{x, y, mPosition.z}); }
    void SetLocalPositionX(float x) { SetLocalPosition(Vec3{x, mPosition.y, mPosition.z}); }
    void SetLocalPositionY(float y) { SetLocalPosition(Vec3{mPosition.x, y, mPosition.z}); }
    float GetLocalRotation() const { return mRotation; } // degrees, CCW
    void SetLocalRotation(float degrees);
    Vec2 GetLocalScale() const { return mScale; }
    void SetLocalScale(Vec2 s);
    void SetLocalScale(float sx, float sy) { SetLocalScale(Vec2{sx, sy}); }

    // World transform (canvas space of the whole screen for nodes outside a camera's world root).
    const Affine& GetWorldMatrix() const;
    Affine GetLocalMatrix() const;
    Vec2 GetPosition() const; // world position
    void SetPosition(Vec2 world);
    Vec2 TransformPoint(Vec2 local) const { return GetWorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return GetWorldMatrix().Inverse().Apply(world); }

    // ---- activity ----
    void SetActive(bool active);
    bool IsActiveSelf() const { return mActiveSelf; }
    bool IsActiveInHierarchy() const { return mActiveInHierarchy; }

    // ---- components ----
    // Adds a component, constructed with args; never null. Awake (and OnEnable) run at once when the
    // node is active in the hierarchy. (Allowed during walks: walks step over components added
    // behind them.)
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // The first T on this node or its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    size_t GetComponentCount() const { return mComponents.size(); }
    // i must be below GetComponentCount() (std::out_of_range).
    Component* GetComponentAt(size_t i) const { return mComponents.at(i).get(); }

    // ---- lifetime ----
    // Destroys this node and its subtree at the end of the frame.
    void Destroy();
    bool IsDestroying() const { return mDestroying; }
    // Copies this subtree (nodes, transforms, active flags, copyable components) as the last child of
    // parent (null: this node's parent). References inside the clone are remapped to the copies.
    Node* Clone(Node* parent = nullptr) const;
    // Keeps this top-level node when another scene is loaded (moves it to the tree's persistent root).
    void DontDestroyOnLoad();

private:
    friend class SceneTree;
    friend class Component;
    Node(SceneTree* tree, std::string name, Node* parent);

    Component* AttachComponent(std::unique_ptr<Component> component, Component::Cloner cloner);
    void MarkDirty();
    void RefreshActive(bool parentActive);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    bool RefuseWhileWalking(const char* what) const;
    Node* CloneInto(Node* parent, ReferenceMap& map, std::vector<Component*>& made) const;
    void CollectComponents(std::vector<Component*>& out, bool includeInactive) const;

    template <class T>
    static std::unique_ptr<Component> CloneAs(const Component& c) {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_unique<T>(static_cast<const T&>(c));
        } else {
            return nullptr;
        }
    }

    SceneTree* mTree;
    std::string mName;
    Node* mParent;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;

    Vec3 mPosition;
    float mRotation = 0.0f;
    Vec2 mScale{1.0f, 1.0f};
    mutable Affine mWorld;
    mutable bool mWorldDirty = true;

    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroying = false;
};

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), &CloneAs<T>);
    return raw;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : mComponents) {
        if (c->mDestroying) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : mChildren) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n != nullptr; n = n->mParent) {
        if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents) {
        if (c->mDestroying) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : mChildren) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return mNode != nullptr ? mNode->GetComponent<T>() : nullptr;
}

} // namespace engine
