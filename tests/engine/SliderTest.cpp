/*
 * Checks how a slider turns presses, drags and setter calls into a value from 0 to 1, and how its
 * handle, fill and listeners follow. The pointer tests build a slider through one helper, run a
 * frame so that events have a draw list to hit-test, inject the events, then compare the value and
 * the recorded handler calls. The track is 64 long and centred on its node, so local x maps to (x
 * + 32) / 64. The last two tests put the slider in a scroll view to settle which of the two owns a
 * drag.
 */
#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

using engine::Image;
using engine::Node;
using engine::Slider;
using engine::Vec2;

namespace {

class SliderTest : public UiFixture {
protected:
    // A 64-unit track (raycast image 64x8) with a 6x10 handle, recording every handler call.
    Slider* MakeSlider(Node* parent = nullptr) {
        Node* n = Box("Slider", 64, 8, parent);
        Slider* s = n->AddComponent<Slider>();
        s->SetLength(64);
        Node* handle = Box("Handle", 6, 10, n);
        s->SetHandle(handle);
        // Values are appended in call order, so a silent setter shows up as no new entry and a
        // double notification as an extra one.
        s->AddOnValueChanged([this](float v) { calls.push_back(v); });
        return s;
    }
    std::vector<float> calls;
};

} // namespace

TEST_F(SliderTest, PressOnTrackJumpsAndDragFollowsThePointerClamped) {
    Slider* s = MakeSlider();
    Frame();

    Down({-16, 0});
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(s->GetHandle()->GetLocalPosition().x, -16.0f);
    Move({16, 0});
    EXPECT_FLOAT_EQ(s->GetValue(), 0.75f);
    Move({16, 3});  // vertical wobble inside the slop changes nothing
    Move({100, 0});
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    Move({200, 0});  // still 1: no second call
    Move({-100, 0});
    EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
    Up({-100, 0});
    // Only changes of value reach the handler: the wobble at 0.75 and the move from 100 to 200,
    // both clamped to 1, add no entry.
    EXPECT_EQ(calls, (std::vector<float>{0.25f, 0.75f, 1.0f, 0.0f}));

    // Outside the track and handle the slider gets nothing.
    Frame();
    Tap({0, 20});
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(SliderTest, GrabbingTheHandleKeepsItsOffset) {
    Slider* s = MakeSlider();
    s->SetValueWithoutNotify(0.5f);
    Frame();

    Down({2, 0});  // on the handle, 2 units right of its centre: no jump
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_TRUE(calls.empty());
    Move({10, 0});
    // The grab offset of 2 is taken off first: the handle centre goes to 10 - 2 = 8 and (8 + 32) /
    // 64 = 0.625. Without the offset it would be 0.65625.
    EXPECT_FLOAT_EQ(s->GetValue(), 0.625f);
    Up({10, 0});
    EXPECT_EQ(calls, (std::vector<float>{0.625f}));
}

TEST_F(SliderTest, ValueSettersAndHandlerRules) {
    Slider* s = MakeSlider();
    struct Case {
        float in;
        float out;
    };
    // Out-of-range input clamps to the nearer end and NaN becomes 0. Keep 0.996 last: the SetValue
    // after the loop must meet an equal value to stay silent.
    const Case cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}, {0.996f, 0.996f}};
    for (const Case& c : cases) {
        s->SetValueWithoutNotify(c.in);
        EXPECT_FLOAT_EQ(s->GetValue(), c.out);
    }
    EXPECT_TRUE(calls.empty());

    s->SetValue(0.996f);  // unchanged: silent
    EXPECT_TRUE(calls.empty());
    s->SetValue(0.5f);
    s->SetValueByUser(0.25f);  // what the automation's "slider" command calls
    EXPECT_EQ(calls, (std::vector<float>{0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(s->GetHandle()->GetLocalPosition().x, -16.0f);

    s->SetInteractable(false);
    Frame();
    // An enabled slider would take this press as (16 + 32) / 64 = 0.75.
    Tap({16, 0});
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
}

TEST_F(SliderTest, RotatedAndMirroredSlidersMapAlongTheirOwnAxis) {
    struct Case {
        const char* name;
        float rotation;
        Vec2 scale;
        Vec2 press;  // canvas point
        float value;
    };
    // The press is mapped in the slider's own space: mirrored, canvas x 16 is local -16 and gives
    // 0.25; doubled, canvas 32 is local 16 and gives 0.75.
    const Case cases[] = {
        {"upright", 0, {1, 1}, {16, 0}, 0.75f},
        {"turned to vertical", 90, {1, 1}, {0, 16}, 0.75f},
        {"mirrored", 0, {-1, 1}, {16, 0}, 0.25f},
        {"doubled", 0, {2, 2}, {32, 0}, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's slider must be gone before the next one is made, or it could still
        // take the press at the same point.
        tree.ClearScene();
        tree.FlushDestroyed();
        Slider* s = MakeSlider();
        s->GetNode()->SetLocalRotation(c.rotation);
        s->GetNode()->SetLocalScale(c.scale);
        Frame();
        Tap(c.press);
        EXPECT_NEAR(s->GetValue(), c.value, 1e-5f);
    }
}

TEST_F(SliderTest, FillGrowsFromTheLeftEnd) {
    Slider* s = MakeSlider();
    Node* fillNode = Box("Fill", 0, 4, s->GetNode());
    Image* fill = NN(fillNode->GetComponent<Image>());
    fill->SetRaycastTarget(false);
    s->SetFill(fill);
    s->SetValueWithoutNotify(0.75f);
    // The width is 0.75 * 64 = 48 and the height stays as made. With the pivot on the left edge at
    // x -32, a larger value extends the fill to the right only.
    EXPECT_FLOAT_EQ(fill->GetSize().x, 48.0f);
    EXPECT_FLOAT_EQ(fill->GetSize().y, 4.0f);
    EXPECT_FLOAT_EQ(fill->GetPivot().x, 0.0f);
    EXPECT_FLOAT_EQ(fillNode->GetLocalPosition().x, -32.0f);
}

TEST_F(SliderTest, VerticalDragInsideAScrollViewScrollsAndUndoesThePress) {
    Node* viewNode = Box("View", 100, 50);
    auto* view = viewNode->AddComponent<engine::ScrollView>();
    view->SetSize(100, 50);
    Node* content = tree.CreateNode("Content", viewNode);
    view->SetContent(content);
    view->SetContentHeight(200);
    Slider* s = MakeSlider(content);
    s->GetNode()->SetLocalPosition(0, -20);  // 5 units below the viewport's top edge... canvas y 5
    s->SetValueWithoutNotify(0.5f);
    Frame();

    // The press lands left of the handle, which spans x -3 to 3, so the value jumps and notifies
    // before the drag direction is known. Undoing it notifies again, so listeners end on the
    // restored 0.5.
    Drag({-16, 5}, {-16, 35});
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);  // the jump to 0.25 was undone
    EXPECT_EQ(calls, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_GT(view->GetOffset(), 20.0f);
}

TEST_F(SliderTest, ATurnedSliderInAScrollViewKeepsDragsAlongItsOwnAxis) {
    Node* viewNode = Box("View", 100, 100);
    auto* view = viewNode->AddComponent<engine::ScrollView>();
    view->SetSize(100, 100);
    Node* content = tree.CreateNode("Content", viewNode);
    view->SetContent(content);
    view->SetContentHeight(300);
    Slider* s = MakeSlider(content);
    s->GetNode()->SetLocalPosition(0, -50);  // canvas origin
    s->GetNode()->SetLocalRotation(90);      // runs bottom to top
    s->SetValueWithoutNotify(0.5f);
    Frame();

    // The press hits the handle at the centre, so nothing jumps; 16 units along the track add 16 /
    // 64 = 0.25 to 0.5.
    Drag({0, 0}, {0, 16});  // along the turned slider: up is toward 1
    EXPECT_FLOAT_EQ(s->GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(view->GetOffset(), 0.0f);

    Drag({0, 16}, {30, 16});  // across it: sideways, which the vertical view does not move either
    EXPECT_FLOAT_EQ(view->GetOffset(), 0.0f);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.75f);  // handed on, so the press is undone
}
