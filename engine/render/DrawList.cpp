/*
 * Collects a frame's rectangles by walking the node tree, then answers pointer queries from the
 * same list. Components push views and clips around their children; Add bakes the current view and
 * clip index into each command, so later readers need no stacks. BuildDrawList clears the list
 * first, so indices and node pointers belong to one frame.
 */
#include "engine/render/DrawList.h"

#include "engine/core/SceneTree.h"

#include <algorithm>

namespace engine {

void DrawList::Clear() {
    mCommands.clear();
    mClips.clear();
    mClipStack.clear();
    mViewStack.clear();
    mView = Affine{};
}

void DrawList::Add(DrawCommand cmd) {
    cmd.world = mView * cmd.world;
    cmd.clip = mClipStack.empty() ? -1 : mClipStack.back();
    mCommands.push_back(cmd);
}

void DrawList::PushClip(Rect r) {
    if (!mClipStack.empty()) {
        const Rect& o = mClips[static_cast<size_t>(mClipStack.back())];
        const float x0 = std::max(r.x, o.x);
        const float y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.w, o.x + o.w);
        const float y1 = std::min(r.y + r.h, o.y + o.h);
        // Clips spanning x 0..10 and 6..20 give x 6, width 4; disjoint ones give width 0, not a
        // negative one.
        r = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    // Entries stay in mClips after PopClip, because commands refer to them by index.
    mClips.push_back(r);
    mClipStack.push_back(static_cast<int>(mClips.size()) - 1);
}

void DrawList::PopClip() {
    if (!mClipStack.empty()) mClipStack.pop_back();
}

void DrawList::PushView(const Affine& view) {
    // Saves the combined transform, so PopView restores it exactly without inverting anything.
    mViewStack.push_back(mView);
    mView = mView * view;
}

void DrawList::PopView() {
    if (mViewStack.empty()) return;
    mView = mViewStack.back();
    mViewStack.pop_back();
}

Node* DrawList::HitTest(float x, float y) const {
    // Backwards, so the command drawn last, on top, wins.
    for (auto it = mCommands.rbegin(); it != mCommands.rend(); ++it) {
        if (!it->raycast) continue;
        if (it->clip >= 0 && !mClips[static_cast<size_t>(it->clip)].Contains(x, y)) continue;
        // Testing in local space makes rotated and scaled rectangles hit correctly.
        const Vec2 p = it->world.Inverse().Apply(Vec2{x, y});
        if (it->local.Contains(p.x, p.y)) return it->node;
    }
    return nullptr;
}

bool DrawList::CenterOf(const Node* node, float& x, float& y) const {
    for (auto it = mCommands.rbegin(); it != mCommands.rend(); ++it) {
        if (it->node != node) continue;
        const Vec2 c = it->world.Apply(Vec2{it->local.x + it->local.w * 0.5f, it->local.y + it->local.h * 0.5f});
        x = c.x;
        y = c.y;
        return true;
    }
    return false;
}

namespace {

void Walk(Node* n, DrawList& list) {
    if (!n->IsActiveInHierarchy()) return;
    const size_t count = n->GetComponentCount();
    for (size_t i = 0; i < count; ++i) {
        Component* c = n->GetComponentAt(i);
        if (c != nullptr && c->IsEnabled() && !c->IsDestroying()) c->Draw(list);
    }
    for (size_t i = 0; i < n->GetChildCount(); ++i) {
        if (Node* child = n->GetChild(i)) Walk(child, list);
    }
    // Reverse order nests the pairs: what the last component pushed in Draw is popped first.
    for (size_t i = count; i-- > 0;) {
        Component* c = n->GetComponentAt(i);
        if (c != nullptr && c->IsEnabled() && !c->IsDestroying()) c->DrawAfterChildren(list);
    }
}

} // namespace

void BuildDrawList(const SceneTree& tree, DrawList& list) {
    SceneTree::WalkGuard guard(tree);
    list.Clear();
    Walk(tree.Root(), list);
    // Walked second, so persistent nodes draw over the scene and are hit first.
    Walk(tree.PersistentRoot(), list);
}

} // namespace engine
