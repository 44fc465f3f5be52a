/*
 * Implements the scene-graph node: hierarchy edits, cached world transforms, activity changes that
 * drive component hooks, and cloning. Local changes only mark the subtree dirty; GetWorldMatrix
 * recomputes on demand, walking up through dirty parents. Activity flows down from parent to child
 * through RefreshActive, which calls the hooks by way of ActivateComponent and
 * DeactivateComponent. Destroy only queues the node in the tree, which does the teardown later.
 * Hooks may call back into the node, so flags are set before a hook runs and tested again after
 * it.
 */
#include "engine/core/Node.h"

#include "engine/core/Log.h"
#include "engine/core/ReferenceMap.h"
#include "engine/core/SceneTree.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Links upward only; the caller must put the new node into the parent's mChildren, which owns it.
// The active flag is derived here without running hooks, as there are no components yet.
Node::Node(SceneTree* tree, std::string name, Node* parent)
    : mTree(tree), mName(std::move(name)), mParent(parent),
      mActiveInHierarchy(parent == nullptr || parent->mActiveInHierarchy) {}

Node::~Node() = default;

bool Node::RefuseWhileWalking(const char* what) const {
    if (mTree == nullptr || !mTree->IsWalking()) return false;
    ++mTree->mRefused;
    Log::Write(std::string("Node: refused ") + what + " on '" + GetPath() + "' while the tree is being walked");
    return true;
}

Node* Node::CreateChild(std::string name) {
    mChildren.push_back(std::unique_ptr<Node>(new Node(mTree, std::move(name), this)));
    return mChildren.back().get();
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n != nullptr; n = n->mParent) {
        if (n == ancestor) return true;
    }
    return false;
}

// A null newParent means the tree's root. All checks come before the first change, so a refusal
// leaves the node untouched. IsChildOf is true for the node itself too, which rules out both
// self-parenting and cycles.
bool Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (RefuseWhileWalking("SetParent")) return false;
    if (mParent == nullptr) {
        Log::Write("Node: a tree root cannot be re-parented");
        return false;
    }
    if (newParent == nullptr) newParent = mTree->Root();
    if (newParent->mTree != mTree || newParent->IsChildOf(this)) {
        Log::Write("Node: refused SetParent of '" + GetPath() + "' under '" + newParent->GetPath() + "'");
        return false;
    }

    if (worldPositionStays) {
        // Express the current world transform in the new parent's space and split it into T, R, S.
        const Affine local = newParent->GetWorldMatrix().Inverse() * GetWorldMatrix();
        // The y column (c, d) of R * S is (-sin * sy, cos * sy), so its length is sy and its
        // direction gives the angle. The mirror sign therefore ends up in sx. Example: 90 degrees
        // with scale (-2, 1) gives a=0, b=-2, c=-1, d=0; then sy=1, atan2(1, 0) is 90 degrees and
        // the determinant -2 gives sx=-2. Any shear is lost.
        const float sy = std::sqrt(local.c * local.c + local.d * local.d);
        float degrees = 0.0f;
        float sx = 0.0f;
        if (sy > 0.0f) {
            degrees = std::atan2(-local.c, local.d) * 180.0f / std::numbers::pi_v<float>;
            sx = local.Determinant() / sy; // negative when mirrored
        } else {
            // The y axis has collapsed to zero length, so the angle comes from the x axis; sx is
            // then never negative.
            degrees = std::atan2(local.b, local.a) * 180.0f / std::numbers::pi_v<float>;
            sx = std::sqrt(local.a * local.a + local.b * local.b);
        }
        mPosition.x = local.tx;
        mPosition.y = local.ty;
        mRotation = degrees;
        mScale = Vec2{sx, sy};
    }

    auto& from = mParent->mChildren;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Take ownership before erasing, or the erase would delete this node.
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);
    mParent = newParent;
    newParent->mChildren.push_back(std::move(self));

    mWorldDirty = false; // force the spread: the subtree may have been clean under the old parent
    MarkDirty();
    // Comes last because hooks may run here, and they must see the finished hierarchy.
    RefreshActive(newParent->mActiveInHierarchy);
    return true;
}

int Node::GetSiblingIndex() const {
    if (mParent == nullptr) return 0;
    const auto& list = mParent->mChildren;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

// Out-of-range indices are clamped. The index is the position after the move: in A B C D, moving A
// to 2 first leaves B C D, then inserts to give B C A D.
bool Node::SetSiblingIndex(int index) {
    if (RefuseWhileWalking("SetSiblingIndex")) return false;
    if (mParent == nullptr) return false;
    auto& list = mParent->mChildren;
    const int count = static_cast<int>(list.size());
    index = std::clamp(index, 0, count - 1);
    const int current = GetSiblingIndex();
    if (index == current) return true;
    auto self = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(self));
    return true;
}

bool Node::SetAsLastSibling() {
    return SetSiblingIndex(mParent != nullptr ? static_cast<int>(mParent->mChildren.size()) - 1 : 0);
}

bool Node::SetAsFirstSibling() { return SetSiblingIndex(0); }

// Takes the first name match on each level and never backtracks: if two children are called A and
// only the second has a B, "A/B" gives null. A doubled or trailing slash looks for a child with an
// empty name.
Node* Node::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::vector<std::unique_ptr<Node>>* level = &mChildren;
    Node* found = nullptr;
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        found = nullptr;
        for (const auto& c : *level) {
            if (c->mName == part) {
                found = c.get();
                break;
            }
        }
        if (found == nullptr || end == path.size()) return found;
        level = &found->mChildren;
        start = end + 1;
    }
}

// The root's own name is left out, so the result can be passed to Find on that root. A root itself
// gives an empty path.
std::string Node::GetPath() const {
    if (mParent == nullptr) return "";
    std::string path = mName;
    for (const Node* n = mParent; n != nullptr && n->mParent != nullptr; n = n->mParent) {
        path = n->mName + "/" + path;
    }
    return path;
}

// ---- transform ----

void Node::MarkDirty() {
    if (mWorldDirty) return; // a dirty node's subtree is dirty already
    mWorldDirty = true;
    for (auto& c : mChildren) c->MarkDirty();
}

void Node::SetLocalPosition(Vec3 p) {
    if (p == mPosition) return;
    mPosition = p;
    MarkDirty();
}

void Node::SetLocalRotation(float degrees) {
    if (degrees == mRotation) return;
    mRotation = degrees;
    MarkDirty();
}

void Node::SetLocalScale(Vec2 s) {
    if (s == mScale) return;
    mScale = s;
    MarkDirty();
}

Affine Node::GetLocalMatrix() const {
    return Affine::FromTRS(mPosition.x, mPosition.y, mRotation, mScale.x, mScale.y);
}

const Affine& Node::GetWorldMatrix() const {
    if (mWorldDirty) {
        // The recursion cleans the ancestors first, which keeps the rule MarkDirty relies on:
        // below a dirty node, everything is dirty. Caching this node while its parent stayed dirty
        // would break later updates.
        mWorld = mParent != nullptr ? mParent->GetWorldMatrix() * GetLocalMatrix() : GetLocalMatrix();
        mWorldDirty = false;
    }
    return mWorld;
}

Vec2 Node::GetPosition() const {
    const Affine& m = GetWorldMatrix();
    return {m.tx, m.ty};
}

void Node::SetPosition(Vec2 world) {
    // The parent's inverse takes the world point into local space; the two-argument setter then
    // keeps z.
    const Vec2 local = mParent != nullptr ? mParent->GetWorldMatrix().Inverse().Apply(world) : world;
    SetLocalPosition(local.x, local.y);
}

// ---- activity ----

void Node::SetActive(bool active) {
    if (active == mActiveSelf) return;
    mActiveSelf = active;
    RefreshActive(mParent == nullptr || mParent->mActiveInHierarchy);
}

// Stops where the effective state does not change, since nothing below can change either. For
// example, toggling a parent does not touch the subtree of a child whose own flag is off.
void Node::RefreshActive(bool parentActive) {
    const bool now = parentActive && mActiveSelf;
    if (now == mActiveInHierarchy) return;
    mActiveInHierarchy = now;
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < mComponents.size(); ++i) {
        if (now) {
            ActivateComponent(mComponents[i].get());
        } else {
            DeactivateComponent(mComponents[i].get());
        }
        if (mActiveInHierarchy != now) return; // a hook flipped us again; that call finished the job
    }
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->RefreshActive(mActiveInHierarchy);
}

// Awake runs even for a disabled component; only OnEnable depends on mEnabled. Repeated calls are
// harmless because each flag is set before its hook.
void Node::ActivateComponent(Component* c) {
    if (c->mDestroying || !mActiveInHierarchy) return;
    if (!c->mAwoken) {
        c->mAwoken = true;
        c->Awake();
    }
    // Tested again because Awake may have disabled or destroyed the component, or deactivated the
    // node.
    if (c->mEnabled && !c->mEnabledCalled && mActiveInHierarchy && !c->mDestroying) {
        c->mEnabledCalled = true;
        c->OnEnable();
    }
}

// Runs OnDisable only to match an earlier OnEnable, so a component that was never enabled gets
// neither.
void Node::DeactivateComponent(Component* c) {
    if (c->mEnabledCalled) {
        c->mEnabledCalled = false;
        c->OnDisable();
    }
}

// ---- components ----

Component* Node::AttachComponent(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component* raw = component.get();
    raw->mNode = this;
    raw->mCloner = cloner;
    mComponents.push_back(std::move(component));
    if (mActiveInHierarchy) ActivateComponent(raw);
    return raw;
}

void Node::CollectComponents(std::vector<Component*>& out, bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents) out.push_back(c.get());
    for (const auto& child : mChildren) child->CollectComponents(out, includeInactive);
}

// ---- lifetime ----

void Node::Destroy() {
    if (mDestroying) return;
    if (mParent == nullptr) {
        Log::Write("Node: a tree root cannot be destroyed");
        return;
    }
    // Marks this node alone; descendants are marked when the tree flushes. The flag also keeps the
    // node from being queued twice.
    mDestroying = true;
    mTree->mPendingNodes.push_back(this);
}

// Climbs to the ancestor directly below a root and moves that whole subtree: called on A/B/C, it
// moves A.
void Node::DontDestroyOnLoad() {
    Node* top = this;
    while (top->mParent != nullptr && top->mParent != mTree->Root() && top->mParent != mTree->PersistentRoot()) {
        top = top->mParent;
    }
    if (top->mParent != mTree->Root()) return; // already persistent (or a root)
    if (top->RefuseWhileWalking("DontDestroyOnLoad")) return;
    auto& from = top->mParent->mChildren;
    auto it = std::find_if(from.begin(), from.end(), [top](const auto& p) { return p.get() == top; });
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);
    top->mParent = mTree->PersistentRoot();
    mTree->PersistentRoot()->mChildren.push_back(std::move(self));
    top->mWorldDirty = false;
    top->MarkDirty();
}

Node* Node::Clone(Node* parent) const {
    if (parent == nullptr) parent = mParent;
    if (parent == nullptr || parent->mTree != mTree) {
        Log::Write("Node: cannot clone '" + GetPath() + "' without a parent in the same tree");
        return nullptr;
    }
    // Copying into the own subtree would make CloneInto walk child lists that it is growing.
    if (parent->IsChildOf(this)) {
        Log::Write("Node: refused to clone '" + GetPath() + "' into itself");
        return nullptr;
    }
    ReferenceMap map;
    std::vector<Component*> made;
    // Three passes: copy everything, remap references, then activate. Remapping needs the complete
    // map, since a component may point to a node that is copied after it.
    Node* copy = CloneInto(parent, map, made);
    for (Component* c : made) c->RemapReferences(map);
    // Awake only after every reference points at its copy, as a prefab instance would.
    for (Component* c : made) {
        Node* n = c->mNode;
        if (n->mActiveInHierarchy) n->ActivateComponent(c);
    }
    return copy;
}

Node* Node::CloneInto(Node* parent, ReferenceMap& map, std::vector<Component*>& made) const {
    parent->mChildren.push_back(std::unique_ptr<Node>(new Node(mTree, mName, parent)));
    Node* n = parent->mChildren.back().get();
    n->mPosition = mPosition;
    n->mRotation = mRotation;
    n->mScale = mScale;
    n->mActiveSelf = mActiveSelf;
    // Set directly instead of through RefreshActive, so no hook runs while the copy is incomplete.
    n->mActiveInHierarchy = parent->mActiveInHierarchy && mActiveSelf;
    map.AddNode(this, n);
    for (const auto& c : mComponents) {
        if (c->mDestroying) continue;
        std::unique_ptr<Component> cc = c->mCloner != nullptr ? c->mCloner(*c) : nullptr;
        if (!cc) {
            Log::Write("Node: a component of '" + GetPath() + "' cannot be copied and is left out of the clone");
            continue;
        }
        cc->mNode = n;
        cc->mCloner = c->mCloner;
        map.AddComponent(c.get(), cc.get());
        made.push_back(cc.get());
        n->mComponents.push_back(std::move(cc));
    }
    for (const auto& child : mChildren) {
        if (child->mDestroying) continue;
        child->CloneInto(n, map, made);
    }
    return n;
}

} // namespace engine
