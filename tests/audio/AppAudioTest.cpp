// AudioManager on the real mixer (SDL's dummy driver) inside a headless app, and after the app
// has shut SDL down.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/AudioManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"

TEST(AppAudioTest, MusicPlaysInTheAppAndAgainAfterTheAppShutSdlDown) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Audio::Close();
    engine::Audio::SetResourceRoot(CM_RESOURCE_DIR);
    AudioManager::SetSceneTree(nullptr);
    AudioManager::ResetInstance();
    engine::Scenes::ResetForTesting();
    engine::Scenes::Register("AudioAppTestScene", [](engine::SceneTree& tree) { tree.CreateNode("Board"); });

    AudioManager* manager = nullptr;
    {
        engine::AppOptions options;
        options.headless = true;
        options.frames = 3;
        engine::App app(options);
        std::string error;
        ASSERT_TRUE(app.Init("AudioAppTestScene", error)) << error;
        manager = &AudioManager::Instance();
        manager->PlayBgm(SoundId::BGM_TITLE, true);
        if (!engine::Audio::IsOpen()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
        ASSERT_NE(manager->mAudioManager, nullptr);
        EXPECT_EQ(app.Tree().Find("AudioManager"), manager->mAudioManager);
        EXPECT_TRUE(manager->mBgmDictionary.at(SoundId::BGM_TITLE)->IsPlaying());
        app.Run();
    }
    // The app took its tree and SDL with it; the singleton carries on with a fresh node and device.
    EXPECT_EQ(manager->mAudioManager, nullptr);
    manager->PlayBgm(SoundId::BGM_TITLE, true);
    ASSERT_NE(manager->mAudioManager, nullptr);
    EXPECT_TRUE(engine::Audio::IsOpen());
    EXPECT_TRUE(manager->mBgmDictionary.at(SoundId::BGM_TITLE)->IsPlaying());

    AudioManager::ResetInstance();
    engine::Audio::Close();
    engine::Scenes::ResetForTesting();
}
