#pragma once

#include <memory>

namespace engine {

class Node;
class DrawList;
class ReferenceMap;

// A behaviour attached to a node, with the hooks of a Unity script.
//
// Lifetime: a component is owned by its node and destroyed with it (or by Destroy(), deferred to the
// end of the frame). Pointers to components stay valid until then.
//
// Hooks, all called on the main thread:
//   Awake()       once, when the component is added to a node that is active in the hierarchy, or
//                 else when the node first becomes active.
//   OnEnable()    each time the component becomes enabled and its node active in the hierarchy
//                 (right after Awake the first time).
//   Start()       once, in the first frame update after it was enabled, before any Update of that frame.
//   Update(dt)    every frame while enabled and active; dt in seconds.
//   OnDisable()   when it stops being enabled-and-active (also before destruction).
//   OnDestroy()   once, just before the component is deleted (only if it was awoken).
//   OnApplicationPause(paused)  the app went to the background (true) or came back (false).
//   Draw / DrawAfterChildren    add draw commands while the draw list is built; the tree must not be
//                 changed from them (such changes are refused).
//
// Cloning: Node::Clone copies a component with its copy constructor (a component type that is not
// copy-constructible is left out of the clone, with a log line). Override RemapReferences to list
// the Node* and component pointers it holds so that those pointing inside the cloned subtree are
// redirected to the copies.
class Component {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node* GetNode() const { return mNode; }

    // Shortcuts to the node's components.
    template <class T>
    T* GetComponent() const;

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Called from every component's destructor; services that keep component pointers (pointer
    // capture, text input) use it to forget them.
    using DestroyListener = void (*)(Component*);
    static void AddDestroyListener(DestroyListener listener);

    // Removes this component at the end of the frame.
    void Destroy();
    bool IsDestroying() const { return mDestroying; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*deltaTime*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

public:
    virtual void Draw(DrawList& /*list*/) {}
    virtual void DrawAfterChildren(DrawList& /*list*/) {}
    virtual void RemapReferences(const ReferenceMap& /*map*/) {}

private:
    friend class Node;
    friend class SceneTree;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    Node* mNode = nullptr;
    Cloner mCloner = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnabledCalled = false; // OnEnable delivered and not yet matched by OnDisable
    bool mDestroying = false;
};

} // namespace engine

// Node.h defines GetComponent<T>() once Node is complete.
#include "engine/core/Node.h"
