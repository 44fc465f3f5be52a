// AudioSource on nodes, over a recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"

using Op = engine::RecordingAudioDevice::Op;

namespace {

// The raw pointer is read before the move, because the unique_ptr is empty afterwards.
// engine::Audio then owns the device and the caller only borrows it, so the pointer must not be
// used once another device is installed or the audio is closed.
engine::RecordingAudioDevice* InstallFake() {
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    engine::RecordingAudioDevice* raw = device.get();
    engine::Audio::SetDevice(std::move(device));
    return raw;
}

} // namespace

TEST(AudioSourceTest, PlaysItsClipWithItsVolumeAndLoopAndStopsWithTheNode) {
    engine::RecordingAudioDevice* dev = InstallFake();
    {
        // The tree lives in an inner scope so that its nodes are destroyed while the device is
        // still installed and its source count can still be read.
        engine::SceneTree tree;
        engine::Node* node = tree.CreateNode("Speaker");
        auto* src = node->AddComponent<engine::AudioSource>();
        src->Play(); // no clip: nothing to play
        EXPECT_EQ(dev->Count(Op::Play, ""), 0);
        EXPECT_FALSE(src->IsPlaying());

        src->SetClip(dev->LoadClip("Sounds/a"));
        src->SetVolume(0.25f);
        src->SetLoop(true);
        src->Play();
        // A fatal check, since back() on an empty event list would be undefined. The lines below
        // need Play to be the latest event, so nothing else may touch the device in between.
        ASSERT_FALSE(dev->Events().empty());
        const auto& play = dev->Events().back();
        EXPECT_EQ(play.op, Op::Play);
        EXPECT_EQ(play.path, "Sounds/a");
        EXPECT_FLOAT_EQ(play.volume, 0.25f);
        EXPECT_TRUE(play.loop);
        EXPECT_TRUE(src->IsPlaying());

        src->PlayOneShot();
        src->PlayOneShot();
        EXPECT_EQ(dev->Count(Op::OneShot, "Sounds/a"), 2);
        src->Stop();
        EXPECT_FALSE(src->IsPlaying());
        // The main playback, its restart and the two one-shots all share one device source, so the
        // count is 1 and not 4.
        src->Play();
        EXPECT_EQ(dev->SourceCount(), 1);
    }
    EXPECT_EQ(dev->SourceCount(), 0) << "destroying the node releases its source";
    engine::Audio::Close();
}

TEST(AudioSourceTest, VolumeIsClampedAndNanIsSilence) {
    InstallFake();
    engine::SceneTree tree;
    auto* src = tree.CreateNode("Speaker")->AddComponent<engine::AudioSource>();
    // Values below 0 become 0 and values above 1 become 1. NaN needs a row of its own because it
    // fails every ordered comparison, so a plain clamp would let it through.
    const struct {
        float in;
        float out;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        src->SetVolume(c.in);
        EXPECT_FLOAT_EQ(src->GetVolume(), c.out) << c.in;
    }
    engine::Audio::Close();
}

TEST(AudioSourceTest, MovesToANewDeviceWithoutItsPlaybacks) {
    engine::RecordingAudioDevice* first = InstallFake();
    engine::SceneTree tree;
    auto* src = tree.CreateNode("Speaker")->AddComponent<engine::AudioSource>();
    src->SetClip(first->LoadClip("Sounds/a"));
    src->SetLoop(true);
    src->Play();
    EXPECT_TRUE(src->IsPlaying());

    // From here on the first device has been replaced, so only the second is queried. The
    // component had a looping playback on the old one and must not report it as still running.
    engine::RecordingAudioDevice* second = InstallFake();
    EXPECT_FALSE(src->IsPlaying());
    // The clip was loaded through the first device and is not set again, so the source has to keep
    // it across the change and start it by path on the new device.
    src->Play();
    EXPECT_EQ(second->Count(Op::Play, "Sounds/a"), 1);
    EXPECT_TRUE(src->IsPlaying());
    engine::Audio::Close();
}

TEST(AudioSourceTest, ACloneTakesClipVolumeAndLoopButNotThePlayback) {
    engine::RecordingAudioDevice* dev = InstallFake();
    engine::SceneTree tree;
    engine::Node* node = tree.CreateNode("Speaker");
    auto* src = node->AddComponent<engine::AudioSource>();
    src->SetClip(dev->LoadClip("Sounds/a"));
    src->SetVolume(0.3f);
    src->SetLoop(true);
    // The original is playing when it is cloned; otherwise the twin's silence would prove nothing.
    src->Play();
    engine::Node* copy = node->Clone();
    ASSERT_NE(copy, nullptr);
    auto* twin = copy->GetComponent<engine::AudioSource>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetClip(), src->GetClip());
    EXPECT_FLOAT_EQ(twin->GetVolume(), 0.3f);
    EXPECT_TRUE(twin->GetLoop());
    EXPECT_FALSE(twin->IsPlaying());
    engine::Audio::Close();
}

TEST(AudioSourceTest, HoldsItsSoundWhileTheAppIsInTheBackground) {
    engine::RecordingAudioDevice* dev = InstallFake();
    engine::SceneTree tree;
    auto* src = tree.CreateNode("Speaker")->AddComponent<engine::AudioSource>();
    src->SetClip(dev->LoadClip("Sounds/a"));
    src->Play();
    // One pause and one resume must each reach the device exactly once, and the sound still counts
    // as playing afterwards.
    tree.NotifyPause(true);
    tree.NotifyPause(false);
    EXPECT_EQ(dev->Count(Op::Pause, "Sounds/a"), 1);
    EXPECT_EQ(dev->Count(Op::Resume, "Sounds/a"), 1);
    EXPECT_TRUE(src->IsPlaying());
    engine::Audio::Close();
}
