/*
 * Builds the main scene from its layout code and checks how its manager connects the world, input
 * panels, sound, ghost board and save data. A MainFixture sets the random seed and the saved input
 * pattern, builds the scene, and lets a test run frames through the tree or call the manager
 * directly. Results are read from world state, node positions and recorded audio events. The first
 * update runs the start hook, so tests that need a running scene do that before anything else.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../ui/UiFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "input/InputPanel.h"
#include "input/InputPanelManager.h"
#include "input/TouchArea.h"
#include "layout/MainSceneLayout.h"
#include "scene/MainSceneManager.h"
#include "ui/GhostBoard.h"
#include "world/RandomManager.h"
#include "world/WorldManager.h"

namespace {

using Op = engine::RecordingAudioDevice::Op;

// The UiFixture base is constructed first and supplies the tree and audio recorder. manager and
// world point into that tree, so copying is disabled.
struct MainFixture : UiFixture {
    explicit MainFixture(int pattern = 0) {
        RandomManager::ResetInstance();
        // A fixed seed keeps random choices the same from run to run.
        RandomManager::SetSeedOption(7);
        // Stored before the first update, because the start hook takes the pattern from the save
        // data.
        Global::Instance().GetSystemSD().mInputTypeIndex = pattern;
        manager = MainSceneLayout::BuildInto(tree);
        world = manager->WORLD_MANAGER;
    }
    ~MainFixture() {
        // The seed option and the screen size are static and would otherwise carry over into later
        // tests.
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
        engine::Screen::SetPixelSize(432, 768);
    }
    MainFixture(const MainFixture&) = delete;
    MainFixture& operator=(const MainFixture&) = delete;

    void Frames(float seconds) {
        // Steps whole frames until the time is covered, so Frames(kFrame) is exactly one update.
        for (float t = 0.0f; t < seconds; t += kFrame) tree.Update(kFrame);
    }
    // Index of the first event of this kind on this clip; -1 when none.
    int EventIndex(Op op, SoundId::ID id) const {
        const auto& ev = audio->Events();
        const std::string path = SoundId::GetResourcePath(id);
        for (size_t i = 0; i < ev.size(); ++i) {
            if (ev[i].op == op && ev[i].path == path) return static_cast<int>(i);
        }
        return -1;
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    MainSceneManager* manager = nullptr;
    WorldManager* world = nullptr;
};

TEST(MainSceneManagerTest, StartAppliesPatternStartsWorldAndMusicThenPreloads) {
    MainFixture fx(7);
    fx.tree.Update(MainFixture::kFrame);
    // The saved pattern picks its panel.
    EXPECT_EQ(fx.manager->INPUT_PANEL_MANAGER->mTypeIndex, 7);
    EXPECT_TRUE(fx.manager->INPUT_PANEL_MANAGER->PANEL_B->GetNode()->IsActiveSelf());
    EXPECT_FALSE(fx.manager->INPUT_PANEL_MANAGER->PANEL_A->GetNode()->IsActiveSelf());
    // The world opened the title.
    EXPECT_EQ(fx.world->GetState(), WorldManager::TITLE_OPEN);
    // Title music first, then the preloads.
    const int bgm = fx.EventIndex(Op::Play, SoundId::BGM_TITLE);
    ASSERT_GE(bgm, 0);
    for (SoundId::ID id : {SoundId::SE_SLASH, SoundId::SE_STEP, SoundId::SE_THROW_BLOCK, SoundId::BGM_BATTLE}) {
        const int load = fx.EventIndex(Op::Load, id);
        // A clip that was not loaded gives -1, which fails here too because bgm is at least 0.
        EXPECT_GT(load, bgm) << SoundId::GetResourcePath(id);
    }
    EXPECT_EQ(fx.EventIndex(Op::Play, SoundId::BGM_BATTLE), -1);  // loaded, not played
}

TEST(MainSceneManagerTest, CheckAspectMovesAllFourGroupsOnTallScreens) {
    struct Case {
        int w, h;
        float top, bottom;
    };
    // 432x936 has a ratio of about 2.17 and gets the tall offsets; 1080x2159 stays just under 2
    // and leaves the groups at 0.
    const Case cases[] = {{1080, 2160, -8.0f, 14.0f}, {1080, 2159, 0.0f, 0.0f}, {432, 768, 0.0f, 0.0f}, {432, 936, -8.0f, 14.0f}};
    for (const Case& c : cases) {
        MainFixture fx;
        // Set after the scene is built, so the positions must come from the explicit CheckAspect
        // call.
        engine::Screen::SetPixelSize(c.w, c.h);
        fx.manager->CheckAspect();
        EXPECT_FLOAT_EQ(fx.manager->TOP_GROUP->GetLocalPosition().y, c.top) << c.h;
        EXPECT_FLOAT_EQ(fx.manager->MOST_TOP_GROUP->GetLocalPosition().y, c.top) << c.h;
        EXPECT_FLOAT_EQ(fx.manager->BOTTOM_GROUP->GetLocalPosition().y, c.bottom) << c.h;
        EXPECT_FLOAT_EQ(fx.manager->MOST_BOTTOM_GROUP->GetLocalPosition().y, c.bottom) << c.h;
    }
}

TEST(MainSceneManagerTest, BackKeyClosesTheGhostBoardBeforeAnythingElse) {
    MainFixture fx;
    fx.tree.Update(MainFixture::kFrame);
    fx.manager->GHOST_BOARD->OpenGhostBoard();
    fx.audio->ClearEvents();
    // The open board takes the key press: cancel sounds and the press goes no further, hence no
    // refusal sound.
    fx.manager->FrameStep(MainFixture::kFrame, true);
    EXPECT_FALSE(fx.manager->GHOST_BOARD->IsOpenGhostBoard());
    EXPECT_EQ(fx.SeCount(SoundId::SE_CANCEL), 1);
    EXPECT_EQ(fx.SeCount(SoundId::SE_NG), 0);
    // Held: nothing more. Released and pressed again: the world's back key, which asks for the
    // option board (not available yet, so it says no).
    fx.manager->FrameStep(MainFixture::kFrame, true);
    fx.manager->FrameStep(MainFixture::kFrame, false);
    EXPECT_EQ(fx.SeCount(SoundId::SE_NG), 0);
    fx.manager->FrameStep(MainFixture::kFrame, true);
    EXPECT_EQ(fx.SeCount(SoundId::SE_NG), 1);
}

TEST(MainSceneManagerTest, PauseSavesThePlayerRecord) {
    MainFixture fx;
    fx.tree.Update(MainFixture::kFrame);
    Global::Instance().GetSystemSD().mCoinNum = 77;
    const std::string path = Global::Instance().mSystemSavePath;
    ASSERT_FALSE(path.empty());
    // With the file gone first, its existence below proves that the pause wrote it and not an
    // earlier save.
    std::filesystem::remove(path);
    fx.manager->OnApplicationPauseAction(true);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Dropping the singleton makes the next Instance call load from disk, so the 77 must have gone
    // through the file.
    Global::ResetInstance();
    EXPECT_EQ(Global::Instance().GetSystemSD().mCoinNum, 77);
}

TEST(MainSceneManagerTest, AFrontTouchOnTheTitleStartsTheRun) {
    MainFixture fx(6);  // hop, back, front on PANEL_A
    fx.tree.Update(MainFixture::kFrame);
    // Waits up to 120 frames, about two seconds, for the title to finish opening; the assertion
    // after it catches a timeout.
    for (int i = 0; i < 120 && fx.world->GetState() != WorldManager::TITLE_MAIN; ++i) fx.Frames(MainFixture::kFrame);
    ASSERT_EQ(fx.world->GetState(), WorldManager::TITLE_MAIN);
    engine::Node* area3 = fx.manager->INPUT_PANEL_MANAGER->PANEL_A->GetNode()->Find("Area3");
    ASSERT_NE(area3, nullptr);
    auto* touch = area3->GetComponent<TouchArea>();
    ASSERT_NE(touch, nullptr);
    touch->Press();
    // One frame carries the touch to the world. Either of the first two run states is accepted
    // below, as the check is only that the title was left and one step was counted.
    fx.Frames(MainFixture::kFrame);
    EXPECT_TRUE(fx.world->GetState() == WorldManager::GAME_START || fx.world->GetState() == WorldManager::GAME_MAIN)
        << WorldManager::GetStateName(fx.world->GetState());
    EXPECT_EQ(fx.world->mStepNum, 1);
    // The touched area lights.
    EXPECT_GT(fx.manager->INPUT_PANEL_MANAGER->PANEL_A->IMG_SCREEN_3->GetOpacity(), 0.0f);
}

TEST(MainSceneManagerTest, GhostButtonOpensTheGhostBoard) {
    MainFixture fx;
    fx.tree.Update(MainFixture::kFrame);
    fx.audio->ClearEvents();
    fx.manager->BtnGhost();
    EXPECT_TRUE(fx.manager->GHOST_BOARD->IsOpenGhostBoard());
    EXPECT_EQ(fx.SeCount(SoundId::SE_OK), 1);
}

} // namespace
