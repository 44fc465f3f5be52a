/*
 * Ties a component's enabled and destroying flags to its node, which does the actual activating.
 * Destroy only marks the component and queues it in the tree, so it still exists when the call
 * returns.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneTree.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<Component::DestroyListener>& Listeners() {
    static std::vector<Component::DestroyListener> list;
    return list;
}
} // namespace

Component::Component(const Component& other) : mEnabled(other.mEnabled) {}

Component::~Component() {
    // The derived parts are already gone here, so listeners may use the pointer only to recognise
    // the component.
    for (DestroyListener l : Listeners()) l(this);
}

void Component::AddDestroyListener(DestroyListener listener) {
    auto& list = Listeners();
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void Component::SetEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    // Under an inactive node only the flag changes.
    if (mNode == nullptr || !mNode->IsActiveInHierarchy()) return;
    if (enabled) {
        mNode->ActivateComponent(this);
    } else {
        mNode->DeactivateComponent(this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return mEnabled && !mDestroying && mNode != nullptr && mNode->IsActiveInHierarchy();
}

void Component::Destroy() {
    if (mDestroying || mNode == nullptr) return;
    mDestroying = true;
    if (mNode->IsDestroying()) return; // goes with its node
    mNode->GetTree()->mPendingComponents.push_back(this);
}

} // namespace engine
