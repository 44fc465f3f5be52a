/*
 * Checks the touch panels: which panel and moves a pattern number selects, how a touched area
 * flashes, and which area a desktop key stands for. The panel tests build a manager with four
 * panels by hand, then call the manager or a panel directly. DoFlash takes its duration from the
 * shared mFlashTime, while UpdateFlash gets the elapsed time, duration and brightness as
 * arguments, so a test must set the shared value before starting a flash and pass the same one on.
 * No frames run here; time moves only through UpdateFlash.
 */
#include <gtest/gtest.h>

#include <string>

#include "../ui/UiFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "input/DesktopKeyInput.h"
#include "input/InputPanel.h"
#include "input/InputPanelManager.h"

namespace {

using A = InputPanelManager::TouchAction;

// One expected result: the single panel shown for a pattern and the action of each of its three
// areas. In each group of six, the first three patterns use panels A to C with HOP in area 1; the
// other three use panel D and move HOP from area 1 to 2 to 3.
struct PatternRow {
    int pattern;
    int panel;  // 0 A .. 3 D
    A area1, area2, area3;
};

// The whole table: three groups of six.
const PatternRow kPatterns[] = {
    {0, 0, A::HOP, A::LEFT, A::RIGHT},   {1, 1, A::HOP, A::LEFT, A::RIGHT},   {2, 2, A::HOP, A::LEFT, A::RIGHT},
    {3, 3, A::HOP, A::LEFT, A::RIGHT},   {4, 3, A::LEFT, A::HOP, A::RIGHT},   {5, 3, A::LEFT, A::RIGHT, A::HOP},
    {6, 0, A::HOP, A::BACK, A::FRONT},   {7, 1, A::HOP, A::BACK, A::FRONT},   {8, 2, A::HOP, A::BACK, A::FRONT},
    {9, 3, A::HOP, A::BACK, A::FRONT},   {10, 3, A::BACK, A::HOP, A::FRONT},  {11, 3, A::BACK, A::FRONT, A::HOP},
    {12, 0, A::HOP, A::FRONT, A::BACK},  {13, 1, A::HOP, A::FRONT, A::BACK},  {14, 2, A::HOP, A::FRONT, A::BACK},
    {15, 3, A::HOP, A::FRONT, A::BACK},  {16, 3, A::FRONT, A::HOP, A::BACK},  {17, 3, A::FRONT, A::BACK, A::HOP},
    // Anything else acts as pattern 3.
    {18, 3, A::HOP, A::LEFT, A::RIGHT},  {-1, 3, A::HOP, A::LEFT, A::RIGHT},  {1000, 3, A::HOP, A::LEFT, A::RIGHT},
};

// Wires the manager and its panels in both directions, with three images per panel.
// InitPanelManager is deliberately left to the tests, so a new fixture has no touch actions bound,
// which the logging test relies on.
struct PanelFixture : UiFixture {
    PanelFixture() {
        engine::Node* node = root->CreateChild("Panels");
        manager = node->AddComponent<InputPanelManager>();
        // The order A to D must match the panel index in PatternRow and in GetPanel, because the
        // loop below fills the manager's fields by position.
        InputPanel** panels[4] = {&manager->PANEL_A, &manager->PANEL_B, &manager->PANEL_C, &manager->PANEL_D};
        for (int i = 0; i < 4; ++i) {
            engine::Node* p = node->CreateChild("Panel" + std::to_string(i));
            InputPanel* panel = p->AddComponent<InputPanel>();
            panel->INPUT_PANEL_MANAGER = manager;
            panel->IMG_SCREEN_1 = p->CreateChild("S1")->AddComponent<engine::Image>();
            panel->IMG_SCREEN_2 = p->CreateChild("S2")->AddComponent<engine::Image>();
            panel->IMG_SCREEN_3 = p->CreateChild("S3")->AddComponent<engine::Image>();
            *panels[i] = panel;
        }
    }
    InputPanelManager* manager = nullptr;
};

TEST(InputPanelManagerTest, EveryPatternShowsOnePanelAndBindsItsTriple) {
    PanelFixture fx;
    for (const PatternRow& row : kPatterns) {
        // The same manager is set up again for every row, so a panel left visible or an action
        // left over from the previous pattern would fail here. mTypeIndex keeps the number as
        // passed, even for 18 or -1, which act as pattern 3.
        fx.manager->InitPanelManager(row.pattern);
        EXPECT_EQ(fx.manager->mTypeIndex, row.pattern);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(fx.manager->GetPanel(i)->GetNode()->IsActiveSelf(), i == row.panel) << "pattern " << row.pattern << " panel " << i;
        }
        EXPECT_EQ(fx.manager->TouchProcess1, InputPanelManager::GetTouchProcess(row.area1)) << row.pattern;
        EXPECT_EQ(fx.manager->TouchProcess2, InputPanelManager::GetTouchProcess(row.area2)) << row.pattern;
        EXPECT_EQ(fx.manager->TouchProcess3, InputPanelManager::GetTouchProcess(row.area3)) << row.pattern;
    }
    // Five different moves, five different callables.
    const A all[] = {A::HOP, A::LEFT, A::RIGHT, A::FRONT, A::BACK};
    // The table checks compare against GetTouchProcess itself, so they could not notice two moves
    // sharing one callable. This pairwise check closes that gap.
    for (A a : all) {
        for (A b : all) {
            if (a != b) {
                EXPECT_NE(InputPanelManager::GetTouchProcess(a), InputPanelManager::GetTouchProcess(b));
            }
        }
    }
}

TEST(InputPanelManagerTest, UnboundAreasOnlyLog) {
    PanelFixture fx;
    // Start from an empty log so that earlier entries cannot satisfy the searches below.
    engine::Log::ClearRecent();
    fx.manager->DoTouchProcess1();
    fx.manager->DoTouchProcess2();
    fx.manager->DoTouchProcess3();
    const std::string log = engine::Log::Recent(3);
    EXPECT_NE(log.find("varek touch process1"), std::string::npos);
    EXPECT_NE(log.find("varek touch process2"), std::string::npos);
    EXPECT_NE(log.find("varek touch process3"), std::string::npos);
}

TEST(InputPanelTest, TouchFlashFadesFromBrightnessToZero) {
    PanelFixture fx;
    InputPanel* p = fx.manager->PANEL_A;
    p->IMG_SCREEN_1->SetOpacity(0.4f);
    p->IMG_SCREEN_3->SetOpacity(0.4f);
    Global::Instance().GetShareData().mFlashTime = 0.5f;
    p->DoFlash(p->IMG_SCREEN_2);
    EXPECT_FLOAT_EQ(p->mFlashCount, 0.5f);
    EXPECT_FLOAT_EQ(p->IMG_SCREEN_1->GetOpacity(), 0.0f);  // a new flash clears the others first
    EXPECT_FLOAT_EQ(p->IMG_SCREEN_3->GetOpacity(), 0.0f);
    p->UpdateFlash(0.1f, 0.5f, 0.8f);
    // Opacity is brightness * remaining / duration: after 0.1 s, 0.4 of 0.5 s remain, giving 0.8 *
    // 0.4 / 0.5 = 0.64. The next step leaves 0.2 s and gives 0.32.
    EXPECT_NEAR(p->IMG_SCREEN_2->GetOpacity(), 0.8f * 0.4f / 0.5f, 1e-5f);
    p->UpdateFlash(0.2f, 0.5f, 0.8f);
    EXPECT_NEAR(p->IMG_SCREEN_2->GetOpacity(), 0.8f * 0.2f / 0.5f, 1e-5f);
    // A touch while it runs starts again from full brightness.
    p->DoFlash(p->IMG_SCREEN_2);
    p->UpdateFlash(0.0f, 0.5f, 0.8f);
    EXPECT_NEAR(p->IMG_SCREEN_2->GetOpacity(), 0.8f, 1e-5f);
    // A step longer than the time left must stop the counter at 0, not carry it and the opacity
    // below zero.
    p->UpdateFlash(1.0f, 0.5f, 0.8f);
    EXPECT_FLOAT_EQ(p->mFlashCount, 0.0f);
    EXPECT_FLOAT_EQ(p->IMG_SCREEN_2->GetOpacity(), 0.0f);
}

TEST(InputPanelTest, ZeroFlashTimeShowsNothing) {
    PanelFixture fx;
    InputPanel* p = fx.manager->PANEL_A;
    Global::Instance().GetShareData().mFlashTime = 0.0f;
    p->IMG_SCREEN_1->SetOpacity(0.3f);
    p->DoFlash(p->IMG_SCREEN_1);
    EXPECT_FLOAT_EQ(p->mFlashCount, 0.0f);
    // With a duration of 0, remaining / duration would be 0 / 0. The expected opacity is a plain
    // 0, and a NaN would fail the comparison.
    p->UpdateFlash(0.1f, 0.0f, 0.75f);
    EXPECT_FLOAT_EQ(p->IMG_SCREEN_1->GetOpacity(), 0.0f);
}

TEST(InputPanelTest, SweepLightsTheAreasInTurn) {
    PanelFixture fx;
    InputPanel* p = fx.manager->PANEL_D;
    const float t = 1.0f;  // flash time: the sweep lasts 4 s, p = count / 3
    Global::Instance().GetShareData().mFlashTime = t;
    // A null target starts the sweep over all three areas, which lasts four flash times instead of
    // one.
    p->DoFlash(nullptr);
    EXPECT_FLOAT_EQ(p->mFlashCount, 4.0f);
    struct Step {
        float dt;       // advance by
        float a1, a2, a3;
    };
    // count after each step: 3.0 (p 1.0, pause), 2.4 (p .8), 1.5 (p .5), 0.6 (p .2), 0.15 (p .05)
    const Step steps[] = {
        {1.0f, 0.0f, 0.0f, 0.0f},
        {0.6f, 0.5f * (0.8f - 0.6f) * 4.0f, 0.0f, 0.0f},
        {0.9f, 0.0f, 0.5f * (0.5f - 0.35f) * 4.0f, 0.0f},
        {0.9f, 0.0f, 0.0f, 0.5f * (0.2f - 0.1f) * 4.0f},
        {0.45f, 0.0f, 0.0f, 0.0f},
    };
    // Steps build on each other, since the counter runs on from 4. At count 2.4, p is 0.8 and area
    // 1 shows 0.5 * (0.8 - 0.6) * 4 = 0.4 while the others stay dark. The last step, p 0.05, lies
    // below area 3's start of 0.1, so everything is dark again.
    for (const Step& s : steps) {
        p->UpdateFlash(s.dt, t, 0.5f);
        EXPECT_NEAR(p->IMG_SCREEN_1->GetOpacity(), s.a1, 1e-4f) << p->mFlashCount;
        EXPECT_NEAR(p->IMG_SCREEN_2->GetOpacity(), s.a2, 1e-4f) << p->mFlashCount;
        EXPECT_NEAR(p->IMG_SCREEN_3->GetOpacity(), s.a3, 1e-4f) << p->mFlashCount;
    }
}

TEST(InputPanelTest, DemoFlashWalksTheAreasAndWaitsForARunningFlash) {
    PanelFixture fx;
    fx.manager->InitPanelManager(0);  // only PANEL_A shown
    Global::Instance().GetShareData().mFlashTime = 0.2f;
    InputPanel* a = fx.manager->PANEL_A;
    // The fourth entry checks that the walk wraps from area 3 back to area 1.
    engine::Image* expected[] = {a->IMG_SCREEN_1, a->IMG_SCREEN_2, a->IMG_SCREEN_3, a->IMG_SCREEN_1};
    for (engine::Image* want : expected) {
        fx.manager->DoDemoFlash();
        EXPECT_EQ(a->mImageFlashTarget, want);
        // Still running: nothing changes, the counter stays.
        const int count = a->mDemoCount;
        // A demo request during a running flash must be dropped without advancing mDemoCount, or
        // the walk would skip an area.
        a->DoDemoFlash();
        EXPECT_EQ(a->mDemoCount, count);
        EXPECT_EQ(a->mImageFlashTarget, want);
        // A step of 0.3 s outlasts the 0.2 s flash, so the next round finds the panel idle and can
        // move on.
        a->UpdateFlash(0.3f, 0.2f, 0.75f);
    }
    // Hidden panels play no demo.
    EXPECT_EQ(fx.manager->PANEL_B->mDemoCount, 0);
    EXPECT_FLOAT_EQ(fx.manager->PANEL_B->mFlashCount, 0.0f);
}

TEST(DesktopKeyInputTest, KeysFindTheAreaThatMakesTheMove) {
    using M = DesktopKeyInput::Move;
    struct Case {
        int pattern, floorNum;
        int hop, left, right;
    };
    // Pattern 16 has FRONT, HOP, BACK in areas 1 to 3. On floor 1 the right key means front, so it
    // finds area 1 and left finds area 3; on floor 4 the two swap. HOP stays in area 2 on both.
    const Case cases[] = {
        {0, 1, 1, 2, 3},   // screen directions: the floor does not matter
        {0, 2, 1, 2, 3},
        {5, 1, 3, 1, 2},
        {6, 1, 1, 2, 3},   // odd floor: front is right
        {6, 2, 1, 3, 2},   // even floor: front is left
        {16, 1, 2, 3, 1},
        {16, 4, 2, 1, 3},
        {99, 3, 1, 2, 3},  // out of range: pattern 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopKeyInput::FindArea(c.pattern, M::HOP, c.floorNum), c.hop) << c.pattern << "/" << c.floorNum;
        EXPECT_EQ(DesktopKeyInput::FindArea(c.pattern, M::LEFT, c.floorNum), c.left) << c.pattern << "/" << c.floorNum;
        EXPECT_EQ(DesktopKeyInput::FindArea(c.pattern, M::RIGHT, c.floorNum), c.right) << c.pattern << "/" << c.floorNum;
    }
}

} // namespace
