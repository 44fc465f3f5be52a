#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Button.h"

using engine::Button;
using engine::Color;
using engine::Image;
using engine::Node;
using engine::Vec2;

namespace {

class ButtonTest : public UiFixture {
protected:
    // A 20x10 button counting its clicks.
    Button* MakeButton(const char* name, int& clicks, Node* parent = nullptr) {
        Node* n = Box(name, 20, 10, parent);
        Button* b = n->AddComponent<Button>();
        b->AddOnClick([&clicks] { ++clicks; });
        return b;
    }
};

} // namespace

TEST_F(ButtonTest, HitTestFollowsRotationScaleAndMirroring) {
    struct Case {
        const char* name;
        float rotation;
        Vec2 scale;
        Vec2 pivot;
    };
    // The pivot at the left edge makes mirroring visible: a mirrored button extends to the left.
    const Case cases[] = {
        {"plain", 0, {1, 1}, {0.5f, 0.5f}},
        {"rotated 90", 90, {1, 1}, {0.5f, 0.5f}},
        {"rotated 30", 30, {1, 1}, {0, 0.5f}},
        {"mirrored", 0, {-1, 1}, {0, 0.5f}},
        {"mirrored and rotated", 45, {-1, 1}, {0, 0.5f}},
        {"scaled", 0, {2, 0.5f}, {0, 0.5f}},
        {"flipped upside down", 0, {1, -1}, {0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.ClearScene();
        tree.FlushDestroyed();
        int clicks = 0;
        Button* b = MakeButton("B", clicks);
        Node* n = b->GetNode();
        n->SetLocalPosition(10, 5);
        n->SetLocalRotation(c.rotation);
        n->SetLocalScale(c.scale);
        NN(n->GetComponent<Image>())->SetPivot(c.pivot);
        Frame();

        // Local points of the 20x10 rectangle (relative to the pivot), inside and just outside.
        const float left = -c.pivot.x * 20, bottom = -c.pivot.y * 10;
        const Vec2 inside[] = {{left + 1, bottom + 1}, {left + 19, bottom + 9}, {left + 10, bottom + 5}};
        const Vec2 outside[] = {{left - 1, bottom + 5}, {left + 21, bottom + 5}, {left + 10, bottom + 11},
                                {left + 10, bottom - 1}};
        int expected = 0;
        for (Vec2 p : inside) {
            Tap(n->TransformPoint(p));
            EXPECT_EQ(clicks, ++expected) << "local " << p.x << "," << p.y;
        }
        for (Vec2 p : outside) {
            Tap(n->TransformPoint(p));
            EXPECT_EQ(clicks, expected) << "local " << p.x << "," << p.y;
        }
    }
}

TEST_F(ButtonTest, RotationAndMirroringAreNotIgnored) {
    int clicks = 0;
    Node* n = MakeButton("B", clicks)->GetNode();
    // Unrotated, (8, 0) is inside and (0, 8) outside; turned by 90 degrees it is the other way round.
    n->SetLocalRotation(90);
    Frame();
    Tap({8, 0});
    EXPECT_EQ(clicks, 0);
    Tap({0, 8});
    EXPECT_EQ(clicks, 1);

    // Pivot at the left edge: the mirrored button covers x -20..0, not 0..20.
    n->SetLocalRotation(0);
    n->SetLocalScale(-1, 1);
    NN(n->GetComponent<Image>())->SetPivot({0, 0.5f});
    Frame();
    Tap({15, 0});
    EXPECT_EQ(clicks, 1);
    Tap({-15, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, OnlyTheTopMostOfOverlappingButtonsGetsThePress) {
    int under = 0, over = 0;
    MakeButton("Under", under)->GetNode()->SetLocalPosition(0, 0);
    MakeButton("Over", over)->GetNode()->SetLocalPosition(10, 0);  // drawn later: on top
    Frame();

    Tap({5, 0});  // both cover it
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap({-5, 0});  // only the lower one
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);

    // Reordering changes who is on top.
    tree.Find("Under")->SetAsLastSibling();
    Frame();
    Tap({5, 0});
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);
}

TEST_F(ButtonTest, ImagesAboveLetThePressThroughOnlyWhenNotRaycastTargets) {
    int clicks = 0;
    MakeButton("B", clicks);
    Node* cover = Box("Cover", 40, 40);  // drawn after the button, covering it
    Image* coverImage = NN(cover->GetComponent<Image>());

    coverImage->SetRaycastTarget(false);
    Frame();
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    coverImage->SetRaycastTarget(true);
    Frame();
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    // A caption child with a raycast image still belongs to the button: the press bubbles up to it.
    cover->Destroy();
    Node* caption = Box("Caption", 8, 8, tree.Find("B"));
    ASSERT_NE(caption, nullptr);
    Frame();
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ClickNeedsTheReleaseOverTheButton) {
    int clicks = 0;
    Button* b = MakeButton("B", clicks);
    Frame();

    Down({0, 0});
    Move({30, 0});  // slide off
    Up({30, 0});
    EXPECT_EQ(clicks, 0);

    Down({0, 0});
    Move({30, 0});
    Move({1, 1});  // and back on
    Up({1, 1});
    EXPECT_EQ(clicks, 1);

    Up({0, 0});  // a release without a press does nothing
    EXPECT_EQ(clicks, 1);

    b->SetInteractable(false);
    Frame();
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);

    // Disabled component or hidden node: nothing.
    b->GetNode()->SetActive(false);
    Frame();
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PressedAndDisabledTintsComeAndGoWithoutEatingFades) {
    int clicks = 0;
    Button* b = MakeButton("B", clicks);
    Image* img = NN(b->GetNode()->GetComponent<Image>());
    const Color base{1.0f, 0.5f, 0.25f, 1.0f};
    img->SetColor(base);
    Frame();

    Down({0, 0});
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FLOAT_EQ(img->GetColor().r, 0.78f);
    EXPECT_FLOAT_EQ(img->GetColor().g, 0.39f);
    Move({30, 0});  // off the button: normal look while still held
    EXPECT_EQ(img->GetColor(), base);
    Move({0, 0});
    EXPECT_FLOAT_EQ(img->GetColor().r, 0.78f);
    Up({0, 0});
    EXPECT_EQ(img->GetColor(), base);

    // A fade that sets the colour during the press is kept.
    Down({0, 0});
    const Color faded{1, 1, 1, 0.3f};
    img->SetColor(faded);
    Up({0, 0});
    EXPECT_EQ(img->GetColor(), faded);

    img->SetColor(base);
    b->SetInteractable(false);
    EXPECT_FLOAT_EQ(img->GetColor().a, 0.5f);
    b->SetInteractable(true);
    EXPECT_EQ(img->GetColor(), base);
    EXPECT_EQ(clicks, 2);  // both presses above were released on the button
}

TEST_F(ButtonTest, HandlersRunInOrderAndMayChangeTheButton) {
    std::vector<int> calls;
    Node* n = Box("B", 20, 10);
    Button* b = n->AddComponent<Button>();
    b->AddOnClick([&] { calls.push_back(1); });
    b->AddOnClick([&] {
        calls.push_back(2);
        b->SetOnClick([&] { calls.push_back(3); });  // replacing handlers from a handler is safe
    });
    Frame();
    Tap({0, 0});
    Tap({0, 0});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(ButtonTest, CloneKeepsHandlersAndGetsItsOwnImage) {
    int clicks = 0;
    Button* b = MakeButton("B", clicks);
    Node* copy = b->GetNode()->Clone();
    ASSERT_NE(copy, nullptr);
    copy->SetLocalPosition(0, 40);
    Button* cb = copy->GetComponent<Button>();
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->GetTargetGraphic(), copy->GetComponent<Image>());
    Frame();
    Tap({0, 40});
    EXPECT_EQ(clicks, 1);
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}
