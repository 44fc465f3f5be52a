/*
 * Plays through the tutorial scene by calling its button handlers and stepping frames. The hero
 * moves one cell of 12 units per press, from a left edge at -3 to the goal at 4. Stepping past the
 * goal starts a curtain fade, and the main scene is requested when it ends, while the start button
 * and the back key request it at once. A hop leaves the hero in place but still gives the monsters
 * their turn.
 */
#include <gtest/gtest.h>

#include "../ui/UiFixture.h"
#include "engine/core/Scenes.h"
#include "engine/render/Image.h"
#include "layout/TutorialSceneLayout.h"
#include "scene/TutorialSceneManager.h"
#include "world/RandomManager.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

namespace {

// MainScene is registered as a stub so that leaving the tutorial can be completed. The constructor
// runs one frame for the start hook and then clears the audio log, so sound counts cover only a
// test's own presses.
struct TutorialFixture : UiFixture {
    TutorialFixture() {
        engine::Scenes::ResetForTesting();
        engine::Scenes::Register("MainScene", [](engine::SceneTree& t) { t.CreateNode("Main"); });
        RandomManager::ResetInstance();
        manager = TutorialSceneLayout::BuildInto(tree);
        tree.Update(kFrame);  // start hook
        audio->ClearEvents();
    }
    ~TutorialFixture() {
        engine::Scenes::ResetForTesting();
        RandomManager::ResetInstance();
    }
    TutorialFixture(const TutorialFixture&) = delete;
    TutorialFixture& operator=(const TutorialFixture&) = delete;

    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) tree.Update(kFrame);
    }
    float HeroX() const { return manager->UNIT_HERO->GetNode()->GetLocalPosition().x; }

    static constexpr float kFrame = 1.0f / 60.0f;
    TutorialSceneManager* manager = nullptr;
};

TEST(TutorialSceneManagerTest, StartsWithThreeMonstersAndAClearCurtain) {
    TutorialFixture fx;
    ASSERT_EQ(fx.manager->LIST_UNIT_MONSTER.size(), 3u);
    const MonsterId::ID kinds[3] = {MonsterId::BAT, MonsterId::SLIME, MonsterId::FLAME};
    const bool lefts[3] = {false, false, true};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fx.manager->LIST_UNIT_MONSTER[i]->GetMonsterId(), kinds[i]);
        EXPECT_EQ(fx.manager->LIST_UNIT_MONSTER[i]->IsLeft(), lefts[i]);
    }
    EXPECT_FLOAT_EQ(fx.manager->IMG_CURTAIN->GetOpacity(), 0.0f);
    EXPECT_EQ(fx.manager->mHeroPos, 0);
}

TEST(TutorialSceneManagerTest, FiveRightsWalkOutIntoTheMainScene) {
    TutorialFixture fx;
    // Four presses reach the goal without starting the fade; the fifth leaves it and puts the hero
    // at 5 * 12 = 60.
    for (int i = 0; i < 4; ++i) fx.manager->BtnRight();
    EXPECT_EQ(fx.manager->mHeroPos, 4);
    EXPECT_FLOAT_EQ(fx.manager->mCurtainCount, 0.0f);
    fx.manager->BtnRight();
    EXPECT_EQ(fx.manager->mHeroPos, 5);
    EXPECT_FLOAT_EQ(fx.HeroX(), 60.0f);
    EXPECT_FLOAT_EQ(fx.manager->mCurtainCount, TutorialSceneManager::CURTAIN_TIME);
    fx.Frames(0.5f);
    // Half a second darkens the curtain about halfway. The tolerance covers a frame more or less
    // from adding up float steps.
    EXPECT_NEAR(fx.manager->IMG_CURTAIN->GetOpacity(), 0.5f, 0.05f);
    EXPECT_FALSE(engine::Scenes::HasPendingLoad());
    // A move while closing does not restart the fade.
    fx.manager->BtnLeft();
    // Past the goal a left press goes right as well, from 5 to 6.
    EXPECT_EQ(fx.manager->mHeroPos, 6);
    // 0.5 + 0.55 s passes the end of the fade only if the extra press left its timer alone; a
    // restarted fade would stand at about half.
    fx.Frames(0.55f);
    EXPECT_TRUE(engine::Scenes::HasPendingLoad());
    EXPECT_FLOAT_EQ(fx.manager->IMG_CURTAIN->GetOpacity(), 1.0f);
    ASSERT_TRUE(engine::Scenes::ApplyPending(fx.tree));
    EXPECT_EQ(engine::Scenes::Current(), "MainScene");
}

TEST(TutorialSceneManagerTest, FromTheGoalEveryButtonGoesRight) {
    // Left and hop, the two directions that do not lead forward by themselves.
    for (int dir : {-1, 0}) {
        TutorialFixture fx;
        fx.manager->SetHeroPos(4);
        fx.manager->BtnAction(dir);
        EXPECT_EQ(fx.manager->mHeroPos, 5) << dir;
        EXPECT_EQ(fx.manager->UNIT_HERO->GetAction(), UnitHero::STEP_FRONT) << dir;
        EXPECT_GT(fx.manager->mCurtainCount, 0.0f) << dir;
    }
}

TEST(TutorialSceneManagerTest, LeftEdgeBitesButTheTutorialGoesOn) {
    TutorialFixture fx;
    // Three steps fit before the left edge; the fourth press hits it.
    for (int i = 0; i < 3; ++i) {
        fx.manager->BtnLeft();
        EXPECT_EQ(fx.manager->UNIT_HERO->GetAction(), UnitHero::STEP_BACK);
    }
    EXPECT_EQ(fx.manager->mHeroPos, -3);
    // The repeat guard (real time) merges same-instant steps: at least one was heard.
    EXPECT_GE(fx.SeCount(SoundId::SE_STEP), 1);
    EXPECT_EQ(fx.SeCount(SoundId::SE_DAMAGE), 0);
    fx.manager->BtnLeft();
    EXPECT_EQ(fx.manager->mHeroPos, -3);
    // The bite leaves the hero at -3 * 12 = -36, and the next press moves on as usual.
    EXPECT_FLOAT_EQ(fx.HeroX(), -36.0f);
    EXPECT_EQ(fx.manager->UNIT_HERO->GetAction(), UnitHero::DEATH_BACK);
    EXPECT_EQ(fx.SeCount(SoundId::SE_DAMAGE), 1);
    fx.manager->BtnRight();
    EXPECT_EQ(fx.manager->mHeroPos, -2);
    EXPECT_FLOAT_EQ(fx.manager->mCurtainCount, 0.0f);
}

TEST(TutorialSceneManagerTest, HopStaysButMonstersAct) {
    TutorialFixture fx;
    std::vector<int> before;
    // Turns are noted beforehand because each one wraps at its monster's own interval: with an
    // interval of 3, turn 2 goes back to 0.
    for (UnitMonster* m : fx.manager->LIST_UNIT_MONSTER) before.push_back(m->GetActionTurn());
    fx.manager->BtnTop();
    EXPECT_EQ(fx.manager->mHeroPos, 0);
    EXPECT_EQ(fx.manager->UNIT_HERO->GetAction(), UnitHero::HOP);
    for (size_t i = 0; i < before.size(); ++i) {
        UnitMonster* m = fx.manager->LIST_UNIT_MONSTER[i];
        EXPECT_EQ(m->GetActionTurn(), (before[i] + 1) % MonsterId::GetActionInterval(m->GetMonsterId()));
    }
    // A move during the animation restarts it at full length.
    fx.Frames(0.5f);
    EXPECT_LT(fx.manager->mActionCount, TutorialSceneManager::ACTION_TIME);
    fx.manager->BtnRight();
    EXPECT_FLOAT_EQ(fx.manager->mActionCount, TutorialSceneManager::ACTION_TIME);
    // Runs past the end of the action, so the countdown must stop at 0 and not go below it.
    fx.Frames(1.0f);
    EXPECT_FLOAT_EQ(fx.manager->mActionCount, 0.0f);
}

TEST(TutorialSceneManagerTest, StartButtonAndBackKeyLeaveAtOnce) {
    TutorialFixture fx;
    fx.manager->BtnGameStart();
    // No frame has run since the press, so the load is requested without waiting for a fade.
    EXPECT_TRUE(engine::Scenes::HasPendingLoad());
    EXPECT_EQ(fx.SeCount(SoundId::SE_OK), 1);
    ASSERT_TRUE(engine::Scenes::ApplyPending(fx.tree));
    EXPECT_EQ(engine::Scenes::Current(), "MainScene");

    // The first tree has already moved on to the main scene, so the back key gets a fixture of its
    // own, whose constructor resets the scene state.
    TutorialFixture fx2;
    fx2.manager->FrameStep(TutorialFixture::kFrame, true);
    EXPECT_TRUE(engine::Scenes::HasPendingLoad());
}

} // namespace
