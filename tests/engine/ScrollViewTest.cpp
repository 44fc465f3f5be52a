#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using engine::Button;
using engine::Node;
using engine::ScrollView;
using engine::Vec2;

namespace {

// A 100x50 viewport at the origin (canvas y -25..25) over a content 200 high: range 150.
class ScrollViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Node* n = Box("View", 100, 50);
        view = n->AddComponent<ScrollView>();
        view->SetSize(100, 50);
        content = tree.CreateNode("Content", n);
        view->SetContent(content);
        view->SetContentHeight(200);
        view->SetInertia(false);
        view->AddOnValueChanged([this](float v) { reported.push_back(v); });
        Frame();
    }

    ScrollView* view = nullptr;
    Node* content = nullptr;
    std::vector<float> reported;
};

} // namespace

TEST_F(ScrollViewTest, StartsAtTheTopWithTheContentOriginOnTheTopEdge) {
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(view->GetScrollRange(), 150.0f);
    EXPECT_FLOAT_EQ(content->GetLocalPosition().y, 25.0f);
}

TEST_F(ScrollViewTest, DragMovesTheContentWithTheFingerAndClampsAtTheEnds) {
    struct Step {
        Vec2 to;
        float offset;
        float normalized;
    };
    // Finger up moves the content up: further down the list.
    Drag({0, -20}, {0, 10});
    EXPECT_FLOAT_EQ(view->GetOffset(), 30.0f);
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 0.8f);
    EXPECT_FLOAT_EQ(content->GetLocalPosition().y, 55.0f);

    Drag({0, -20}, {0, 200});  // far beyond the bottom
    EXPECT_FLOAT_EQ(view->GetOffset(), 150.0f);
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 0.0f);

    Drag({0, 20}, {0, -300});  // and back past the top
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(content->GetLocalPosition().y, 25.0f);

    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back(), 1.0f);
    for (float v : reported) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }

    // A drag outside the viewport does nothing.
    Frame();
    Drag({0, 40}, {0, 80});
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 1.0f);
}

TEST_F(ScrollViewTest, WheelScrollsBySteps) {
    struct Case {
        float steps;
        float offset;
    };
    const Case cases[] = {{1, 0}, {-1, 16}, {-2, 48}, {1, 32}, {-20, 150}, {3, 102}};
    for (const Case& c : cases) {
        engine::Input::InjectWheel({0, 0}, c.steps);
        EXPECT_FLOAT_EQ(view->GetOffset(), c.offset) << c.steps;
    }
    engine::Input::InjectWheel({0, 40}, -1);  // outside: not ours
    EXPECT_FLOAT_EQ(view->GetOffset(), 102.0f);
}

TEST_F(ScrollViewTest, ContentNoTallerThanTheViewportStaysAtTheTop) {
    const float heights[] = {50, 20, 0};
    for (float h : heights) {
        SCOPED_TRACE(h);
        view->SetContentHeight(h);
        EXPECT_FLOAT_EQ(view->GetScrollRange(), 0.0f);
        EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 1.0f);
        Drag({0, -20}, {0, 20});
        engine::Input::InjectWheel({0, 0}, -3);
        view->SetNormalizedPosition(0.0f);
        EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 1.0f);
        EXPECT_FLOAT_EQ(content->GetLocalPosition().y, 25.0f);
    }
}

TEST_F(ScrollViewTest, SetNormalizedPositionAndShrinkingContentClamp) {
    view->SetNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->GetLocalPosition().y, 175.0f);
    view->SetNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(view->GetOffset(), 75.0f);
    view->SetNormalizedPosition(-3.0f);
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 0.0f);

    view->SetContentHeight(100);  // range 50: the offset of 150 is pulled back
    EXPECT_FLOAT_EQ(view->GetOffset(), 50.0f);
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition(), 0.0f);
}

TEST_F(ScrollViewTest, GlidesAfterAFlickAndStopsAtTheEnd) {
    view->SetInertia(true);
    Down({0, -20});
    for (int i = 1; i <= 3; ++i) {
        Move({0, -20.0f + 4.0f * static_cast<float>(i)});
        Frame();
    }
    Up({0, -8});
    const float released = view->GetOffset();
    EXPECT_FLOAT_EQ(released, 12.0f);
    EXPECT_GT(view->GetVelocity(), 0.0f);

    float prev = released;
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_GE(view->GetOffset(), prev);
        prev = view->GetOffset();
    }
    EXPECT_GT(prev, released);  // it went on moving
    for (int i = 0; i < 600 && view->GetVelocity() != 0.0f; ++i) Frame();
    EXPECT_EQ(view->GetVelocity(), 0.0f);  // and came to rest
    const float rest = view->GetOffset();
    Frame();
    EXPECT_EQ(view->GetOffset(), rest);

    // A touch stops a glide at once.
    view->SetNormalizedPosition(1.0f);
    Drag({0, -20}, {0, 20}, 2);
    ASSERT_NE(view->GetVelocity(), 0.0f);
    Down({0, 0});
    EXPECT_EQ(view->GetVelocity(), 0.0f);
    Up({0, 0});
}

TEST_F(ScrollViewTest, RowsAreClippedAndButtonsHandDragsToTheView) {
    int clicks = 0;
    Node* row = Box("Row", 80, 10, content);
    row->SetLocalPosition(0, -10);  // canvas y 15: inside
    row->AddComponent<Button>()->AddOnClick([&] { ++clicks; });
    Node* hidden = Box("Hidden", 80, 10, content);
    hidden->SetLocalPosition(0, -60);  // canvas y -35: below the viewport
    int hiddenClicks = 0;
    hidden->AddComponent<Button>()->AddOnClick([&] { ++hiddenClicks; });
    Frame();

    Tap({0, 15});
    EXPECT_EQ(clicks, 1);
    Tap({0, -35});
    EXPECT_EQ(hiddenClicks, 0);

    // Clipping is in the draw list, so the renderer cuts the rows off too.
    bool clipped = false;
    for (const auto& cmd : list.Commands())
        if (cmd.node == hidden) clipped = cmd.clip >= 0;
    EXPECT_TRUE(clipped);

    // A drag that starts on the button scrolls the view and is no click.
    Drag({0, 15}, {0, 45});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(view->GetOffset(), 30.0f);

    // Scrolled by 30 the hidden row is at canvas y -5 and takes presses.
    Frame();
    Tap({0, -5});
    EXPECT_EQ(hiddenClicks, 1);

    // A wobble within the slop is still a tap.
    Frame();
    Down({0, -5});
    Move({1, -3});
    Up({1, -3});
    EXPECT_EQ(hiddenClicks, 2);
}
