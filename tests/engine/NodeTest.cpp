/*
 * Exercises the node tree: transforms, reparenting, lookup, component lifecycle, deferred
 * destruction, cloning and the guard on the draw walk. Lifecycle tests attach probes that append
 * their hooks to a shared journal, drive the tree through activation changes, Update,
 * FlushDestroyed or ClearScene, and compare the joined text, so the order of hooks is what they
 * pin down. Such a test declares its journal before its tree: locals are destroyed in reverse
 * order, so the journal outlives the components that point to it. Transform tests compare points
 * mapped between local and world space.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::SceneTree;
using engine::Vec2;

namespace {

// Records every hook in one shared journal, tagged with the component's name.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    std::string Joined() const {
        std::string out;
        // The separator goes in only once there is text before it, so an empty journal gives ""
        // and a test can compare against that to show that no hook ran.
        for (const auto& l : lines) out += (out.empty() ? "" : ",") + l;
        return out;
    }
};

// Writes "tag.hook" to the journal for each lifecycle hook it receives. It only borrows the
// journal, which several probes may share to get one common order of events.
class Probe : public engine::Component {
public:
    Probe(Journal* j, std::string tag) : mJournal(j), mTag(std::move(tag)) {}
    int updates = 0;

protected:
    void Awake() override { mJournal->Add(mTag + ".awake"); }
    void OnEnable() override { mJournal->Add(mTag + ".enable"); }
    void Start() override { mJournal->Add(mTag + ".start"); }
    void Update(float) override {
        ++updates;
        mJournal->Add(mTag + ".update");
    }
    void OnDisable() override { mJournal->Add(mTag + ".disable"); }
    void OnDestroy() override { mJournal->Add(mTag + ".destroy"); }

private:
    Journal* mJournal;
    std::string mTag;
};

// Compares with a tolerance because rotations go through floating-point sine and cosine, which
// leave tiny remainders where the exact answer is 0.
void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// Silences console logging during a test and switches it on again afterwards, whatever it was
// before. Messages can still be read back through Log::Recent, which the draw walk test relies on.
class Quiet : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }
    void TearDown() override { engine::Log::SetConsole(true); }
};

using NodeTest = Quiet;

} // namespace

TEST_F(NodeTest, WorldTransformComposesTranslationRotationScaleAndMirroring) {
    struct Case {
        const char* name;
        float px, py, prot, psx, psy; // parent
        float cx, cy;                 // child local position
        Vec2 local;                   // point in the child
        Vec2 world;                   // expected
    };
    const Case cases[] = {
        {"plain", 10, 20, 0, 1, 1, 1, 2, {0, 0}, {11, 22}},
        {"rotated 90 ccw", 0, 0, 90, 1, 1, 5, 0, {1, 0}, {0, 6}},
        {"mirrored", 0, 0, 0, -1, 1, 5, 0, {1, 0}, {-6, 0}},
        {"mirrored and rotated", 0, 0, 90, -1, 1, 5, 0, {1, 0}, {0, -6}},
        {"scaled", 1, 1, 0, 2, 3, 1, 1, {1, 1}, {5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        Node* parent = tree.CreateNode("P");
        parent->SetLocalPosition(c.px, c.py);
        parent->SetLocalRotation(c.prot);
        parent->SetLocalScale(c.psx, c.psy);
        Node* child = parent->CreateChild("C");
        child->SetLocalPosition(c.cx, c.cy);
        // The parent applies scale, then rotation, then translation. In "mirrored and rotated" the
        // point (1, 0) sits at (6, 0) in the parent, mirroring makes it (-6, 0) and the quarter
        // turn (0, -6). In "scaled", (2, 2) becomes (4, 6) and then (5, 7).
        ExpectNear(child->TransformPoint(c.local), c.world);
        ExpectNear(child->InverseTransformPoint(c.world), c.local);
    }
}

TEST_F(NodeTest, CachedWorldTransformFollowsAncestorChanges) {
    SceneTree tree;
    Node* a = tree.CreateNode("A");
    Node* b = a->CreateChild("B");
    Node* c = b->CreateChild("C");
    c->SetLocalPosition(1, 0);
    ExpectNear(c->GetPosition(), {1, 0}); // caches A, B and C
    // Each change below follows a read that has filled the caches, so a change that failed to
    // invalidate its descendants would show up as a stale position.
    a->SetLocalPosition(10, 0);
    ExpectNear(c->GetPosition(), {11, 0});
    b->SetLocalRotation(90);
    ExpectNear(c->GetPosition(), {10, 1});
    a->SetLocalScale(-2, 1);
    // Unchanged on purpose: B's rotation puts C at (0, 1) within A, and scaling x by -2 leaves a
    // zero x alone.
    ExpectNear(c->GetPosition(), {10, 1});
    c->SetLocalPosition(0, 3);
    // B turns (0, 3) into (-3, 0), A's scale makes that (6, 0), and A's position adds 10.
    ExpectNear(c->GetPosition(), {16, 0});
}

TEST_F(NodeTest, ReparentKeepsWorldOrLocalTransform) {
    struct Case {
        const char* name;
        bool keepWorld;
        float rot, sx, sy; // new parent's rotation and scale
    };
    // Keeping the world transform is exact when the new parent scales uniformly (up to a mirror);
    // otherwise a rotated child would need a shear, which a TRS cannot hold.
    const Case cases[] = {{"keep world, rotated", true, 90, 1.5f, 1.5f},
                          {"keep world, mirrored", true, 30, -2, 2},
                          {"keep local", false, 90, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        Node* from = tree.CreateNode("From");
        from->SetLocalPosition(5, 5);
        Node* to = tree.CreateNode("To");
        to->SetLocalPosition(-3, 2);
        to->SetLocalRotation(c.rot);
        to->SetLocalScale(c.sx, c.sy);
        Node* n = from->CreateChild("N");
        n->SetLocalPosition(1, 2);
        n->SetLocalRotation(20);
        const Vec2 worldBefore = n->TransformPoint({1, 1});
        // Maps the world point back through the node's own matrix, which yields (1, 1) again up to
        // rounding. It has to be taken before the move, while the old world matrix still applies.
        const Vec2 localPoint = n->GetWorldMatrix().Inverse().Apply(worldBefore);
        ASSERT_TRUE(n->SetParent(to, c.keepWorld));
        EXPECT_EQ(n->GetParent(), to);
        EXPECT_EQ(to->GetChild(0), n);
        EXPECT_EQ(from->GetChildCount(), 0u);
        if (c.keepWorld) {
            ExpectNear(n->TransformPoint({1, 1}), worldBefore);
        } else {
            EXPECT_EQ(n->GetLocalPosition().x, 1.0f);
            EXPECT_EQ(n->GetLocalRotation(), 20.0f);
            // Goes up by hand, through the node's local matrix and then the new parent, and comes
            // back down through the node's world matrix. Getting the starting point back shows
            // that the world matrix was rebuilt from the new parent and the untouched local
            // values.
            ExpectNear(n->GetWorldMatrix().Inverse().Apply(to->TransformPoint(n->GetLocalMatrix().Apply({1, 1}))),
                       localPoint);
        }
    }
}

TEST_F(NodeTest, ReparentRefusesCyclesAndOtherTrees) {
    SceneTree tree;
    SceneTree other;
    Node* a = tree.CreateNode("A");
    Node* b = a->CreateChild("B");
    // A refusal returns false and leaves the hierarchy as it was: a node cannot go under its own
    // descendant, under itself or into another tree.
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_FALSE(b->SetParent(other.CreateNode("X")));
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_TRUE(b->SetParent(nullptr)); // to the top level
    EXPECT_EQ(tree.Find("B"), b);
}

TEST_F(NodeTest, FindByPathAndSiblingOrder) {
    SceneTree tree;
    Node* a = tree.CreateNode("A");
    Node* b1 = a->CreateChild("B");
    Node* b2 = a->CreateChild("B");
    Node* c = b2->CreateChild("C");
    b1->CreateChild("D");
    EXPECT_EQ(tree.Find("A/B"), b1); // first match per level
    EXPECT_EQ(tree.Find("A/B/D"), b1->GetChild(0));
    // The search settles on the first match at a level and does not go back to try the second B,
    // although that one has a C.
    EXPECT_EQ(tree.Find("A/B/C"), nullptr); // the first B has no C
    EXPECT_EQ(tree.Find("A/"), nullptr);
    EXPECT_EQ(tree.Find(""), nullptr);
    // A path is not a unique key: C reports this path while Find with the same text has just
    // returned null, because of the two siblings named B.
    EXPECT_EQ(c->GetPath(), "A/B/C");
    struct Tag : engine::Component {};
    auto* tag = a->AddComponent<Tag>();
    // The upward search passes B, which has no Tag, and reaches A. The next line shows that the
    // downward search includes the starting node itself, and the one after that a lookup by base
    // class finds a derived component.
    EXPECT_EQ(c->GetComponentInParent<Tag>(), tag);
    EXPECT_EQ(a->GetComponentInChildren<Tag>(), tag);
    EXPECT_EQ(b1->GetComponentInParent<engine::Component>(), tag);
    ASSERT_TRUE(b2->SetAsFirstSibling());
    // With the second B now first among its siblings, the same path leads to its C.
    EXPECT_EQ(tree.Find("A/B/C"), c);
    EXPECT_EQ(b1->GetSiblingIndex(), 1);
}

TEST_F(NodeTest, ActiveInHierarchyDrivesAwakeEnableAndDisable) {
    Journal j;
    SceneTree tree;
    Node* parent = tree.CreateNode("P");
    parent->SetActive(false);
    Node* child = parent->CreateChild("C");
    child->AddComponent<Probe>(&j, "c");
    EXPECT_EQ(j.Joined(), ""); // no Awake while inactive
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActiveSelf());

    parent->SetActive(true);
    EXPECT_EQ(j.Joined(), "c.awake,c.enable");
    // The child's own switch is off while the parent goes off and on, so those two calls add
    // nothing to the journal. The last call makes it active again, which enables the component
    // without a second Awake.
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true); // child still off
    child->SetActive(true);
    EXPECT_EQ(j.Joined(), "c.awake,c.enable,c.disable,c.enable");

    auto* p = child->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Disabling the component logs one disable. Toggling the parent afterwards must not enable it
    // again, since its own flag stays off.
    p->SetEnabled(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(j.Joined(), "c.awake,c.enable,c.disable,c.enable,c.disable");
}

TEST_F(NodeTest, StartRunsBeforeTheFirstUpdateAndLateComponentsWaitAFrame) {
    Journal j;
    SceneTree tree;
    Node* n = tree.CreateNode("N");
    n->AddComponent<Probe>(&j, "a");
    n->AddComponent<Probe>(&j, "b");
    tree.Update(0.1f);
    // Awake and OnEnable come in pairs, one component after the other, but both Starts run before
    // either Update, so an Update may rely on its neighbours having started.
    EXPECT_EQ(j.Joined(), "a.awake,a.enable,b.awake,b.enable,a.start,b.start,a.update,b.update");

    // A component added during an update starts in the next frame.
    struct Spawner : engine::Component {
        Journal* journal = nullptr;
        bool done = false;
        void Update(float) override {
            if (done) return;
            done = true;
            GetNode()->CreateChild("Late")->AddComponent<Probe>(journal, "late");
        }
    };
    j.lines.clear();
    // The pointer is filled in after AddComponent returns, which is early enough because only
    // Update uses it.
    n->AddComponent<Spawner>()->journal = &j;
    tree.Update(0.1f);
    // The new probe is awoken and enabled in the middle of the update pass, but gets neither Start
    // nor Update until the next frame.
    EXPECT_EQ(j.Joined(), "a.update,b.update,late.awake,late.enable");
    j.lines.clear();
    tree.Update(0.1f);
    EXPECT_EQ(j.Joined(), "late.start,a.update,b.update,late.update");
}

TEST_F(NodeTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;
    SceneTree tree;
    Node* a = tree.CreateNode("A");
    a->AddComponent<Probe>(&j, "a");
    Node* b = a->CreateChild("B");
    b->AddComponent<Probe>(&j, "b");
    Node* keep = tree.CreateNode("Keep");

    a->Destroy();
    a->Destroy(); // twice is harmless
    EXPECT_EQ(tree.Find("A/B"), b); // still there until the flush
    tree.Update(0.1f);              // and still updated this frame
    // Drops the awake, start and update entries, leaving only what the flush itself causes.
    j.lines.clear();
    tree.FlushDestroyed();
    // Each hook appears once although Destroy was called twice. A's child goes first, so its
    // OnDestroy still runs before the parent's.
    EXPECT_EQ(j.Joined(), "b.disable,b.destroy,a.disable,a.destroy"); // children first
    EXPECT_EQ(tree.Find("A"), nullptr);
    EXPECT_EQ(tree.Find("Keep"), keep);
    EXPECT_EQ(tree.PendingDestroyCount(), 0u);
}

TEST_F(NodeTest, DestroyFromOnDestroyAndComponentDestroyAreHandled) {
    Journal j;
    SceneTree tree;
    // Asks for another node's destruction from inside OnDestroy, so the request arrives while the
    // flush is already running.
    struct Chain : engine::Component {
        Node* next = nullptr;
        void OnDestroy() override {
            if (next != nullptr) next->Destroy();
        }
    };
    Node* a = tree.CreateNode("A");
    Node* b = tree.CreateNode("B");
    b->AddComponent<Probe>(&j, "b");
    a->AddComponent<Chain>()->next = b;
    a->Destroy();
    tree.FlushDestroyed();
    EXPECT_EQ(tree.Find("A"), nullptr);
    EXPECT_EQ(tree.Find("B"), nullptr); // destroyed by A's OnDestroy in the same flush
    EXPECT_EQ(j.Joined(), "b.awake,b.enable,b.disable,b.destroy");

    Node* c = tree.CreateNode("C");
    auto* probe = c->AddComponent<Probe>(&j, "c");
    // From here until the flush the component is hidden from GetComponent but still counted. The
    // probe pointer must not be used after the flush, which frees it.
    probe->Destroy();
    EXPECT_EQ(c->GetComponent<Probe>(), nullptr); // gone from lookups at once
    EXPECT_EQ(c->GetComponentCount(), 1u);        // freed only at the flush
    tree.FlushDestroyed();
    EXPECT_EQ(c->GetComponentCount(), 0u);
}

TEST_F(NodeTest, CloneCopiesTheSubtreeAndRemapsInnerReferences) {
    // Carries references into and out of the cloned subtree. awakeSawValue tells what Awake found:
    // -1 means it never ran, -2 that inner was still null, and otherwise it holds the value at
    // that moment.
    struct Holder : engine::Component {
        Node* inner = nullptr;
        Node* outer = nullptr;
        Holder* peer = nullptr;
        int value = 0;
        int awakeSawValue = -1;
        void Awake() override { awakeSawValue = inner != nullptr ? value : -2; }
        void RemapReferences(const engine::ReferenceMap& map) override {
            // Ref redirects a pointer whose target was cloned along and leaves others alone. A
            // pointer field missing from this list would keep pointing at the original.
            map.Ref(inner);
            map.Ref(outer);
            map.Ref(peer);
        }
    };
    SceneTree tree;
    Node* list = tree.CreateNode("List");
    Node* outside = tree.CreateNode("Outside");
    Node* row = list->CreateChild("Row");
    row->SetLocalPosition(0, -10);
    Node* label = row->CreateChild("Label");
    label->SetActive(false);
    // This Awake runs at once, before inner is set, and stores -2. The 7 found in the copy later
    // can therefore only come from the copy's own Awake.
    auto* h = row->AddComponent<Holder>();
    auto* labelHolder = label->AddComponent<Holder>();
    h->inner = label;
    h->outer = outside;
    h->peer = labelHolder;
    h->value = 7;

    Node* copy = row->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), list);
    EXPECT_EQ(copy->GetSiblingIndex(), 1); // appended
    EXPECT_EQ(copy->GetLocalPosition().y, -10.0f);
    ASSERT_EQ(copy->GetChildCount(), 1u);
    Node* copyLabel = copy->GetChild(0);
    EXPECT_FALSE(copyLabel->IsActiveSelf());

    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_NE(hc, h);
    EXPECT_EQ(hc->inner, copyLabel);           // inside: remapped
    EXPECT_EQ(hc->outer, outside);             // outside: kept
    EXPECT_EQ(hc->peer, copyLabel->GetComponent<Holder>());
    EXPECT_EQ(hc->value, 7);
    EXPECT_EQ(hc->awakeSawValue, 7);           // Awake ran after the remap
    EXPECT_EQ(h->inner, label);                // the original is untouched
    EXPECT_EQ(copyLabel->GetComponent<Holder>()->awakeSawValue, -1); // inactive: not awoken

    // Label lies inside the subtree being cloned, so the request is refused with null.
    EXPECT_EQ(row->Clone(label), nullptr);     // not into itself
}

TEST_F(NodeTest, ReorderingDuringTheDrawWalkIsRefused) {
    // Tries to move another node under its own while the tree is being walked for drawing. result
    // starts as true, so finding it false proves both that Draw ran and that the move was refused.
    struct Meddler : engine::Component {
        Node* other = nullptr;
        bool result = true;
        void Draw(engine::DrawList&) override { result = other->SetParent(GetNode()); }
    };
    SceneTree tree;
    Node* a = tree.CreateNode("A");
    Node* b = tree.CreateNode("B");
    auto* m = a->AddComponent<Meddler>();
    m->other = b;
    engine::DrawList list;
    engine::BuildDrawList(tree, list);
    EXPECT_FALSE(m->result);
    EXPECT_EQ(tree.RefusedChanges(), 1);
    // The refused node is still at the top level, whose nodes have the tree's root as their
    // parent.
    EXPECT_EQ(b->GetParent(), tree.Root());
    EXPECT_NE(engine::Log::Recent(4).find("refused SetParent"), std::string::npos);
    EXPECT_TRUE(b->SetParent(a)); // fine outside the walk
}

TEST_F(NodeTest, PersistentNodesSurviveClearScene) {
    Journal j;
    SceneTree tree;
    Node* keep = tree.CreateNode("Audio");
    keep->AddComponent<Probe>(&j, "audio");
    Node* deep = keep->CreateChild("Inner");
    // Called on the inner node to show that the mark reaches Audio above it; otherwise ClearScene
    // would remove both.
    deep->DontDestroyOnLoad(); // applies to the top-level node
    tree.CreateNode("Board")->AddComponent<Probe>(&j, "board");
    j.lines.clear();
    tree.ClearScene();
    // ClearScene runs the hooks itself, with no separate flush. The absence of any audio entry
    // shows that the persistent node was not even disabled.
    EXPECT_EQ(j.Joined(), "board.disable,board.destroy");
    EXPECT_EQ(tree.Find("Audio/Inner"), deep);
    EXPECT_EQ(tree.Find("Board"), nullptr);
}
