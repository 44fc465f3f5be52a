/*
 * Checks which handler receives pointer and wheel input, by drawing small scenes into a list,
 * injecting input at canvas points and comparing the calls that the handlers logged. The fixture
 * registers its list with the static Input state, so a routing test builds its nodes, calls Draw
 * and only then injects. Recorders append to one shared log, and reading it through Log() also
 * empties it, so an expectation covers just the events since the last one.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::SceneTree;
using engine::Vec2;

namespace {

struct Recorder : engine::Component, engine::IPointerHandler {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    // Returned from OnPointerDrag: false passes the drag on to a handler further up, true makes
    // this component take over the pointer.
    bool takesDrag = false;
    bool takesWheel = false;
    void OnPointerDown(const engine::PointerEvent&) override { log->push_back(tag + ".down"); }
    bool OnPointerDrag(const engine::PointerEvent&) override {
        log->push_back(tag + ".drag");
        return takesDrag;
    }
    void OnPointerUp(const engine::PointerEvent& e) override {
        log->push_back(tag + (e.cancelled ? ".cancel" : e.overPressTarget ? ".click" : ".up"));
    }
    bool OnPointerWheel(const engine::PointerEvent&) override {
        log->push_back(tag + ".wheel");
        return takesWheel;
    }
};

class PointerRouting : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::Input::Reset();
        engine::Input::SetRoutingList(&list);
    }
    void TearDown() override {
        // Input holds a plain pointer to the fixture's list, so it has to be dropped before the
        // fixture is destroyed.
        engine::Input::SetRoutingList(nullptr);
        engine::Input::Reset();
        engine::Log::SetConsole(true);
    }
    // The Image gives the node its hit area, w by h around the node's position, and the Recorder
    // logs under the node's name. A null parent makes a root node.
    Node* Target(Node* parent, const char* name, float w, float h, Recorder** out = nullptr) {
        Node* n = parent != nullptr ? parent->CreateChild(name) : tree.CreateNode(name);
        n->AddComponent<engine::Image>()->SetSize(w, h);
        auto* r = n->AddComponent<Recorder>();
        r->log = &log;
        r->tag = name;
        if (out != nullptr) *out = r;
        return n;
    }
    void Draw() { engine::BuildDrawList(tree, list); }
    void Tap(Vec2 p) {
        engine::Input::InjectPointerDown(p);
        engine::Input::InjectPointerUp(p);
    }
    std::string Log() {
        std::string s;
        for (const auto& l : log) s += (s.empty() ? "" : ",") + l;
        log.clear();
        return s;
    }

    SceneTree tree;
    engine::DrawList list;
    // Destroyed before the tree, being declared after it, so a Recorder must not write here while
    // the tree is torn down.
    std::vector<std::string> log;
};

} // namespace

TEST_F(PointerRouting, HitTestFollowsRotationScaleAndMirroring) {
    // A 20x4 bar: its long side follows the node's rotation.
    struct Case {
        const char* name;
        float rot, sx, sy;
        Vec2 inside, outside;
    };
    // With the default pivot the bar reaches 10 units along and 2 across from its centre. At 45
    // degrees (6, 6) lies on the long axis about 8.5 out, while (9, 0) is about 6.4 off it. With
    // the left pivot the bar spans 0 to 20, and mirroring flips it to -20 to 0.
    const Case cases[] = {
        {"plain", 0, 1, 1, {9, 1}, {1, 9}},
        {"rotated 90", 90, 1, 1, {1, 9}, {9, 1}},
        {"rotated 45", 45, 1, 1, {6, 6}, {9, 0}},
        {"scaled 2x", 0, 2, 1, {19, 0}, {21, 0}},
        {"mirrored, pivot left", 0, -1, 1, {-15, 0}, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree t;
        Node* n = t.CreateNode("Bar");
        n->SetLocalRotation(c.rot);
        n->SetLocalScale(c.sx, c.sy);
        auto* img = n->AddComponent<engine::Image>();
        img->SetSize(20, 4);
        // The pivot is picked by the case's name, so renaming that case changes what it tests.
        if (std::string(c.name).find("pivot left") != std::string::npos) img->SetPivot({0.0f, 0.5f});
        engine::DrawList l;
        engine::BuildDrawList(t, l);
        EXPECT_EQ(l.HitTest(c.inside.x, c.inside.y), n);
        EXPECT_EQ(l.HitTest(c.outside.x, c.outside.y), nullptr);
    }
}

TEST_F(PointerRouting, OnlyTheTopMostTargetGetsThePress) {
    Target(nullptr, "below", 40, 40);
    Target(nullptr, "above", 20, 20);
    Draw();
    Tap({0, 0});
    EXPECT_EQ(Log(), "above.down,above.click");
    Tap({15, 15}); // only the big one there
    EXPECT_EQ(Log(), "below.down,below.click");
    Tap({100, 100});
    EXPECT_EQ(Log(), "");
}

TEST_F(PointerRouting, NonRaycastImagesAndInactiveNodesLetThePressThrough) {
    Target(nullptr, "button", 20, 20);
    Node* glass = tree.CreateNode("Glass");
    glass->AddComponent<engine::Image>()->SetSize(100, 100);
    glass->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // Glass and this node both come after the button and cover the origin, so either would take
    // the press if it were not skipped.
    Node* hidden = Target(nullptr, "hidden", 100, 100);
    hidden->SetActive(false);
    Draw();
    Tap({0, 0});
    EXPECT_EQ(Log(), "button.down,button.click");
}

TEST_F(PointerRouting, ThePressBubblesToTheNearestHandlerAboveTheHitNode) {
    Node* button = Target(nullptr, "button", 40, 20);
    Node* icon = button->CreateChild("Icon");
    icon->AddComponent<engine::Image>()->SetSize(8, 8); // raycast target without a handler
    Draw();
    EXPECT_EQ(list.HitTest(0, 0), icon);
    Tap({0, 0});
    EXPECT_EQ(Log(), "button.down,button.click");
}

TEST_F(PointerRouting, ReleaseOutsideIsNotAClickAndDragGoesUpward) {
    Recorder* view = nullptr;
    Node* scroll = Target(nullptr, "view", 100, 100, &view);
    view->takesDrag = true;
    Target(scroll, "row", 40, 10);
    Draw();

    engine::Input::InjectPointerDown({0, 0});
    engine::Input::InjectPointerUp({0, 30}); // released off the row
    EXPECT_EQ(Log(), "row.down,row.up");

    engine::Input::InjectPointerDown({0, 0});
    engine::Input::InjectPointerMove({0, 5});  // the row declines, the view takes it
    engine::Input::InjectPointerMove({0, 10}); // now straight to the view
    // The view now owns the press, and (0, 10) lies inside its 100 x 100 area, so this counts as a
    // click on it although the press began on the row.
    engine::Input::InjectPointerUp({0, 10});
    EXPECT_EQ(Log(), "row.down,row.drag,view.drag,row.cancel,view.drag,view.click");
}

TEST_F(PointerRouting, WheelBubblesUntilConsumed) {
    Recorder* outer = nullptr;
    Node* o = Target(nullptr, "outer", 100, 100, &outer);
    outer->takesWheel = true;
    Target(o, "inner", 20, 20);
    Draw();
    engine::Input::InjectWheel({0, 0}, 1.0f);
    EXPECT_EQ(Log(), "inner.wheel,outer.wheel");
}

TEST_F(PointerRouting, ClipRectanglesLimitHits) {
    struct Clipper : engine::Component {
        // The clip spans -10 to 10 on both axes and covers the children, as it is pushed before
        // and popped after them.
        void Draw(engine::DrawList& l) override { l.PushClip(engine::Rect{-10, -10, 20, 20}); }
        void DrawAfterChildren(engine::DrawList& l) override { l.PopClip(); }
    };
    Node* viewport = tree.CreateNode("Viewport");
    viewport->AddComponent<Clipper>();
    Target(viewport, "row", 100, 4);
    Draw();
    Tap({5, 0});
    Tap({30, 0}); // drawn but clipped away
    EXPECT_EQ(Log(), "row.down,row.click");
}

TEST_F(PointerRouting, ADestroyedPressTargetLosesThePointerSafely) {
    Node* b = Target(nullptr, "button", 20, 20);
    Draw();
    engine::Input::InjectPointerDown({0, 0});
    // The node goes away while the press is held. The move and release after it must reach no
    // handler, yet the release still has to end the press.
    b->Destroy();
    tree.FlushDestroyed();
    list.Clear();
    engine::Input::InjectPointerMove({1, 1});
    engine::Input::InjectPointerUp({1, 1});
    EXPECT_EQ(Log(), "button.down");
    EXPECT_FALSE(engine::Input::IsPointerDown());
}
