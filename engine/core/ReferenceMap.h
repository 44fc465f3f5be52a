#pragma once

#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
class Component;

// Old-to-new pointers of one Clone. A component lists its node and component references in
// Component::RemapReferences; those that point inside the cloned subtree are turned into the copies,
// the others (and null) stay as they are.
class ReferenceMap {
public:
    void Ref(Node*& node) const {
        if (node == nullptr) return;
        auto it = mNodes.find(node);
        if (it != mNodes.end()) node = it->second;
    }

    template <class T>
        requires std::is_base_of_v<Component, T>
    void Ref(T*& component) const {
        if (component == nullptr) return;
        auto it = mComponents.find(static_cast<const Component*>(component));
        if (it != mComponents.end()) component = static_cast<T*>(it->second);
    }

    template <class T>
    void Refs(std::vector<T*>& list) const {
        for (T*& p : list) Ref(p);
    }

    // Filled by Node::Clone.
    void AddNode(const Node* from, Node* to) { mNodes[from] = to; }
    void AddComponent(const Component* from, Component* to) { mComponents[from] = to; }

private:
    std::unordered_map<const Node*, Node*> mNodes;
    std::unordered_map<const Component*, Component*> mComponents;
};

} // namespace engine
