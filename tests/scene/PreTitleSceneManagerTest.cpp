/*
 * Checks the scene that chooses where the game goes first from the number of runs started: below 2
 * leads to the tutorial, from 2 on to the main scene. Both targets are registered as stubs, so
 * only the choice is tested.
 */
#include <gtest/gtest.h>

#include "../ui/UiFixture.h"
#include "ads/AdMobManager.h"
#include "ads/VideoAdsManager.h"
#include "engine/core/Scenes.h"
#include "scene/PreTitleSceneManager.h"

namespace {

TEST(PreTitleSceneManagerTest, RoutesByRunsStarted) {
    const std::pair<int, const char*> cases[] = {{0, "TutorialScene"}, {1, "TutorialScene"}, {2, "MainScene"}, {57, "MainScene"}};
    for (auto [num, want] : cases) {
        UiFixture fx;
        engine::Scenes::ResetForTesting();
        engine::Scenes::Register("TutorialScene", [](engine::SceneTree& t) { t.CreateNode("Tutorial"); });
        engine::Scenes::Register("MainScene", [](engine::SceneTree& t) { t.CreateNode("Main"); });
        // Must be set before the first update, because the start hook reads it to choose the
        // scene.
        Global::Instance().GetSystemSD().mTotalPlayNum = num;

        fx.root->AddComponent<PreTitleSceneManager>();
        fx.tree.Update(1.0f / 60.0f);  // the start hook runs in the first frame
        ASSERT_TRUE(engine::Scenes::HasPendingLoad()) << num;
        // The manager only requests a load; the current scene changes once the request is applied.
        ASSERT_TRUE(engine::Scenes::ApplyPending(fx.tree));
        EXPECT_EQ(engine::Scenes::Current(), want) << num;
        // No ad network here: nothing may claim to be loaded.
        EXPECT_FALSE(AdMobManager::Instance().IsLoadedInterstitial());
        EXPECT_FALSE(VideoAdsManager::Instance().mRewardLoadFlg);
    }
    // The scene registry and ad managers are process-wide and outlive the fixtures.
    engine::Scenes::ResetForTesting();
    AdMobManager::ResetInstance();
    VideoAdsManager::ResetInstance();
}

} // namespace
