/*
 * Covers two ways in which the screen shape affects the layout. A screen counts as tall when its
 * height is at least twice its width, and the tall layout shifts whole node groups vertically. The
 * camera instead derives its size from the aspect ratio so that the world canvas stays 144 units
 * wide on each tested shape, which is checked through the draw list.
 */
#include "scene/CheckAspect.h"
#include "world/GameConst.h"
#include "world/MainCamera.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <string>

TEST(CheckAspect, TallFromARatioOfTwo) {
    struct Case {
        int w, h;
        bool tall;
    };
    // 1080x2160 is exactly 2 and counts as tall; one pixel less does not. A zero width gives
    // false.
    const Case cases[] = {{1080, 2160, true}, {1080, 2159, false}, {1080, 2400, true},
                          {1080, 1920, false}, {432, 768, false},  {0, 100, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsLongPhoneScreen(c.w, c.h), c.tall) << c.w << "x" << c.h;
    }
}

TEST(CheckAspect, MovesTopAndBottomGroups) {
    engine::SceneTree tree;
    engine::Node* top = tree.CreateNode("Top");
    engine::Node* mostTop = tree.CreateNode("MostTop");
    engine::Node* bottom = tree.CreateNode("Bottom");
    top->SetLocalPosition(3, 5);
    // The null entry must be skipped. Y is set outright, so the starting 5 is replaced, not added
    // to.
    ApplyLongPhoneLayout({top, mostTop, nullptr}, {bottom}, 1080, 2160);
    EXPECT_EQ(top->GetLocalPosition().y, GameConst::LONG_PHONE_TOP);
    EXPECT_EQ(top->GetLocalPosition().x, 3.0f); // only Y moves
    EXPECT_EQ(mostTop->GetLocalPosition().y, -8.0f);
    EXPECT_EQ(bottom->GetLocalPosition().y, 14.0f);
    // Below the ratio the groups go to 0, not back to where they stood before the first call.
    ApplyLongPhoneLayout({top, mostTop}, {bottom}, 1080, 2159);
    EXPECT_EQ(top->GetLocalPosition().y, 0.0f);
    EXPECT_EQ(mostTop->GetLocalPosition().y, 0.0f);
    EXPECT_EQ(bottom->GetLocalPosition().y, 0.0f);
}

TEST(MainCameraTest, WorldCanvasStays144UnitsAcrossOnEveryScreenShape) {
    engine::Log::SetConsole(false);
    const int sizes[][2] = {{432, 768}, {1080, 2160}, {1080, 1920}, {750, 1334}, {600, 800}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
        // The camera's size is checked without running a frame, so the screen size has to be in
        // place before the component is added.
        engine::Screen::SetPixelSize(s[0], s[1]);
        // Cleared so that the aspect line found below comes from this pass.
        engine::Log::ClearRecent();
        engine::SceneTree tree;
        engine::Node* world = tree.CreateNode("World");
        auto* cam = world->AddComponent<MainCamera>();
        const float aspect = static_cast<float>(s[0]) / static_cast<float>(s[1]);
        // 432x768 has aspect 0.5625 and size about 0.178; 1080x2160 has 0.5 and 0.2.
        EXPECT_FLOAT_EQ(cam->GetOrthographicSize(), 0.1f / aspect);
        EXPECT_NE(engine::Log::Recent(2).find("MainCamera: aspect"), std::string::npos);

        // A block at the world canvas's right edge lands on the screen canvas's right edge.
        engine::Node* block = world->CreateChild("Block");
        block->SetLocalPosition(66, 0);
        block->AddComponent<engine::Image>()->SetSize(12, 12);
        engine::DrawList list;
        engine::BuildDrawList(tree, list);
        ASSERT_EQ(list.Commands().size(), 1u);
        // The block is 12 wide and centred at 66, so its local x of 6 lands on 72, half of 144.
        const engine::Vec2 right = list.Commands()[0].world.Apply({6, 0});
        EXPECT_NEAR(right.x, 72.0f, 1e-3f);
        EXPECT_EQ(list.HitTest(70, 0), block);
    }
    engine::Screen::SetPixelSize(432, 768);
    engine::Log::SetConsole(true);
}
