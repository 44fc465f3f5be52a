// The SDL_mixer device on SDL's dummy audio driver, with the game's built clips; and the silent
// stand-in when no device can be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/core/SceneTree.h"

namespace {

// Opens the real device anew for each test and closes it afterwards. The trees in the test bodies
// are locals, so their sources are gone before TearDown closes the audio.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its audio starts, so it has to be set before Device() is
        // called. Closing first drops a device that an earlier test may have left open under
        // another driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Audio::Close();
        engine::Audio::SetResourceRoot(CM_RESOURCE_DIR);
        // The cast gives null when Device() hands out some other kind of device. The test is then
        // skipped, so the test bodies can use mDevice without checking it.
        mDevice = dynamic_cast<engine::MixerAudioDevice*>(&engine::Audio::Device());
        if (mDevice == nullptr) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    void TearDown() override { engine::Audio::Close(); }

    // Polls about every 10 ms on the steady clock, which changes to the system time cannot
    // disturb. The last call after the deadline catches a condition that became true during the
    // final sleep.
    template <class Pred>
    static bool WaitFor(Pred pred, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pred();
    }

    engine::MixerAudioDevice* mDevice = nullptr;
};

} // namespace

TEST_F(MixerTest, LoadsBuiltClipsOnceAndRefusesMissingOnes) {
    EXPECT_TRUE(engine::Audio::IsOpen());
    auto step = mDevice->LoadClip("Sounds/pp_other_pyoko");
    ASSERT_NE(step, nullptr);
    // Loading the same path again must give the same clip object, not an equal copy.
    EXPECT_EQ(step, mDevice->LoadClip("Sounds/pp_other_pyoko"));
    // Accepts 0.06 to 0.10 seconds.
    EXPECT_NEAR(step->GetLength(), 0.08, 0.02);
    // The clip keeps the path exactly as it was asked for, extension included.
    EXPECT_EQ(mDevice->LoadClip("Sounds/pp_other_pyoko.wav")->GetPath(), "Sounds/pp_other_pyoko.wav");
    EXPECT_EQ(mDevice->LoadClip("Sounds/no_such_clip"), nullptr);
    EXPECT_EQ(mDevice->LoadClip(""), nullptr);
}

TEST_F(MixerTest, LoopingMusicRunsUntilStoppedAndOneShotsOverlap) {
    engine::SceneTree tree;
    auto* music = tree.CreateNode("Music")->AddComponent<engine::AudioSource>();
    music->SetClip(mDevice->LoadClip("Sounds/8bit-Field01"));
    music->SetLoop(true);
    music->SetVolume(0.5f);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());

    auto* fx = tree.CreateNode("Fx")->AddComponent<engine::AudioSource>();
    fx->SetClip(mDevice->LoadClip("Sounds/se_quenbright_retro12"));
    fx->PlayOneShot();
    fx->PlayOneShot();
    fx->PlayOneShot();
    EXPECT_FALSE(fx->IsPlaying()) << "one-shots are not the main playback";

    // Restarting the music replaces its playback rather than stacking a second copy.
    music->Play();
    // Play was called twice, yet a single Stop must leave nothing running.
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    fx->Stop();
}

TEST_F(MixerTest, AShortClipPlaysOutByItself) {
    engine::SceneTree tree;
    auto* fx = tree.CreateNode("Fx")->AddComponent<engine::AudioSource>();
    fx->SetClip(mDevice->LoadClip("Sounds/pp_other_pyoko"));
    fx->Play();
    // The clip does not loop and lasts about 80 ms, so three seconds leaves ample room for a slow
    // machine.
    EXPECT_TRUE(WaitFor([&] { return !fx->IsPlaying(); }, 3.0));
}

TEST_F(MixerTest, APausedSoundWaitsAndThenFinishes) {
    engine::SceneTree tree;
    auto* fx = tree.CreateNode("Fx")->AddComponent<engine::AudioSource>();
    fx->SetClip(mDevice->LoadClip("Sounds/pp_other_pyoko"));
    fx->Play();
    // SDL_mixer stamps a pause with SDL_GetTicks(), and a stamp of 0 means "not paused": give the
    // freshly started SDL clock a moment to leave zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tree.NotifyPause(true);
    // Nearly four times the clip's length: had the pause not held it, it would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fx->IsPlaying()) << "an 80 ms clip must not play out while held";
    tree.NotifyPause(false);
    EXPECT_TRUE(WaitFor([&] { return !fx->IsPlaying(); }, 3.0));
}

TEST_F(MixerTest, CountsVoicesPerSource) {
    auto clip = mDevice->LoadClip("Sounds/8bit-Battle01");
    ASSERT_NE(clip, nullptr);
    const auto a = mDevice->CreateSource();
    const auto b = mDevice->CreateSource();
    // The second Play replaces the first, so source a has one main voice plus one one-shot, which
    // makes 2 and not 3.
    mDevice->Play(a, *clip, 0.5f, true);
    mDevice->Play(a, *clip, 0.5f, true);
    mDevice->PlayOneShot(a, *clip, 0.5f);
    mDevice->PlayOneShot(b, *clip, 0.5f);
    EXPECT_EQ(mDevice->ActiveVoices(a), 2);
    EXPECT_EQ(mDevice->ActiveVoices(b), 1);
    // Stop ends the main voice and the one-shots of its own source, and leaves those of b alone.
    mDevice->Stop(a);
    EXPECT_EQ(mDevice->ActiveVoices(a), 0);
    EXPECT_EQ(mDevice->ActiveVoices(b), 1);
    mDevice->DestroySource(b);
    // Asking about a destroyed source is allowed and gives 0.
    EXPECT_EQ(mDevice->ActiveVoices(b), 0);
}

TEST(SilentAudioTest, NoDeviceMeansSilenceNotFailure) {
    // A driver name SDL does not know makes opening fail. Audio is closed next so that Device()
    // has to try again under this name.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Audio::Close();
    engine::Audio::SetResourceRoot(CM_RESOURCE_DIR);
    engine::AudioDevice& device = engine::Audio::Device();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(engine::Audio::IsOpen());
    {
        engine::SceneTree tree;
        auto* src = tree.CreateNode("Speaker")->AddComponent<engine::AudioSource>();
        src->SetClip(device.LoadClip("Sounds/pp_other_pyoko"));
        src->SetLoop(true);
        src->Play();
        src->PlayOneShot();
        // Even a looping clip does not count as playing here, so game code can make the same calls
        // with or without sound.
        EXPECT_FALSE(src->IsPlaying());
        src->Stop();
    }
    engine::Audio::Close();
    // The environment belongs to the whole process, so the usable driver is put back for tests
    // that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
