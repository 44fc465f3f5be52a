// AudioManager against a recording audio device, with time driven through the engine's
// fixed-step monotonic clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "audio/AudioManager.h"
#include "audio/SoundId.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"

using Op = engine::RecordingAudioDevice::Op;

namespace {

// Gives each test a fresh recording device, scene tree and manager, with the clock at 100 s. Tests
// call the manager and then read the device's event list, or look straight into the manager's
// fields.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<engine::RecordingAudioDevice>();
        // The raw pointer is taken before the move, since Audio owns the device afterwards. It
        // must not be used once Audio has been closed.
        mDevice = device.get();
        engine::Audio::SetDevice(std::move(device));
        mTree = std::make_unique<engine::SceneTree>();
        // The tree has to be in place before a test first calls Instance(), because the manager
        // puts its node there.
        AudioManager::SetSceneTree(mTree.get());
        AudioManager::ResetInstance();
        engine::Time::SetFixedStep(true);
        At(100.0);
    }
    void TearDown() override {
        // The manager is reset while its tree and device still exist. The tree pointer is then
        // cleared before the tree is freed, and the clock is put back for other tests.
        AudioManager::ResetInstance();
        AudioManager::SetSceneTree(nullptr);
        mTree.reset();
        engine::Audio::Close();
        engine::Time::SetFixedStep(false);
        engine::Time::SetFrame(0.0f, 0.0, 0);
    }

    // Counts the audio sources under a node, so a sound that was given a second source by mistake
    // shows up.
    static size_t Sources(const engine::Node* node) {
        std::vector<engine::AudioSource*> all;
        node->GetComponentsInChildren(all, true);
        return all.size();
    }
    static void At(double seconds) { engine::Time::SetFrame(0.0f, seconds, 0); }
    static std::string Path(SoundId::ID id) { return SoundId::GetResourcePath(id); }
    // Events are matched by path and not by id. This works because SoundIdTest checks that no two
    // ids share a path.
    int OneShots(SoundId::ID id) const { return mDevice->Count(Op::OneShot, Path(id)); }
    int Plays(SoundId::ID id) const { return mDevice->Count(Op::Play, Path(id)); }
    int Stops(SoundId::ID id) const { return mDevice->Count(Op::Stop, Path(id)); }
    bool IsPlaying(SoundId::ID id) const {
        const auto p = mDevice->Playing();
        return std::find(p.begin(), p.end(), Path(id)) != p.end();
    }
    // The loop flag of the most recent Play of this sound.
    bool LastPlayLooped(SoundId::ID id) const {
        // Walks the events from newest to oldest, so the first match is the latest Play.
        for (auto it = mDevice->Events().rbegin(); it != mDevice->Events().rend(); ++it)
            if (it->op == Op::Play && it->path == Path(id)) return it->loop;
        ADD_FAILURE() << "never played";
        return false;
    }

    engine::RecordingAudioDevice* mDevice = nullptr;
    std::unique_ptr<engine::SceneTree> mTree;
};

} // namespace

TEST(SoundIdTest, PathsCoverOneToNineteenAndNameBuiltClips) {
    std::set<std::string> seen;
    for (int i = SoundId::SE_OK; i <= SoundId::JINGLE_NEW_ITEM; ++i) {
        const std::string path = SoundId::GetResourcePath(static_cast<SoundId::ID>(i));
        SCOPED_TRACE(i);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        ASSERT_EQ(path.rfind("Sounds/", 0), 0u);
        EXPECT_TRUE(seen.insert(path).second) << "two ids share " << path;
        EXPECT_TRUE(std::filesystem::exists(std::string(CM_RESOURCE_DIR) + "/" + path + ".wav")) << path;
    }
    EXPECT_EQ(SoundId::GetResourcePath(SoundId::SE_OK), "Sounds/se_quenbright_system23");
    EXPECT_EQ(SoundId::GetResourcePath(SoundId::JINGLE_NEW_ITEM), "Sounds/ME013-090610-get01-wav");
    // 0 and 20 are the neighbours of the valid range 1 to 19. Ids outside it give an empty path.
    for (int outside : {-1, 0, 20, 21, 1000})
        EXPECT_EQ(SoundId::GetResourcePath(static_cast<SoundId::ID>(outside)), "") << outside;
}

TEST_F(AudioManagerTest, RepeatGuardDropsOnlyTheSameEffectWithinThreeHundredthsOfASecond) {
    struct Case {
        const char* name;
        double base;
        std::vector<std::pair<double, SoundId::ID>> plays; // offset from base, effect
        int steps;
        int slashes;
    };
    // The guard remembers just the last effect that was played and its time. In the burst, the
    // play at 0.02 is dropped and does not move that time, so the one at 0.04 is 0.04 after the
    // first and passes. With base 0.3, the difference of the two doubles comes out slightly under
    // 0.03, so a bare comparison with 0.03 would drop a play that should pass.
    const std::vector<Case> cases = {
        {"0.02 s apart", 100.0, {{0.0, SoundId::SE_STEP}, {0.02, SoundId::SE_STEP}}, 1, 0},
        {"exactly 0.03 s apart", 100.0, {{0.0, SoundId::SE_STEP}, {0.03, SoundId::SE_STEP}}, 2, 0},
        {"0.03 s apart where rounding shortens it", 0.3, {{0.0, SoundId::SE_STEP}, {0.03, SoundId::SE_STEP}}, 2, 0},
        {"0.05 s apart", 100.0, {{0.0, SoundId::SE_STEP}, {0.05, SoundId::SE_STEP}}, 2, 0},
        {"another effect in between", 100.0,
         {{0.0, SoundId::SE_STEP}, {0.01, SoundId::SE_SLASH}, {0.02, SoundId::SE_STEP}}, 2, 1},
        {"a burst counts from the last play that got through", 100.0,
         {{0.0, SoundId::SE_STEP}, {0.02, SoundId::SE_STEP}, {0.04, SoundId::SE_STEP}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases reuse the same times, so the guard's memory from the case before would otherwise
        // swallow the first play of this one.
        AudioManager::ResetInstance();
        mDevice->ClearEvents();
        AudioManager& am = AudioManager::Instance();
        for (const auto& [offset, id] : c.plays) {
            At(c.base + offset);
            am.PlayOneShotSe(id);
        }
        EXPECT_EQ(OneShots(SoundId::SE_STEP), c.steps);
        EXPECT_EQ(OneShots(SoundId::SE_SLASH), c.slashes);
    }
}

TEST_F(AudioManagerTest, SilentEffectVolumeOrNoSoundPlaysNothingAndLeavesTheGuardAlone) {
    AudioManager& am = AudioManager::Instance();
    am.SetSeVolume(0.0f);
    am.PlayOneShotSe(SoundId::SE_OK);
    EXPECT_EQ(OneShots(SoundId::SE_OK), 0);
    // A muted effect returns before it is recorded or loaded. If it were recorded, the SE_OK
    // played below at the same time, 100.0, would be dropped as a repeat.
    EXPECT_EQ(am.mLastPlaySeId, SoundId::SE_ZERO);
    EXPECT_TRUE(am.mSeDictionary.empty());

    am.SetSeVolume(0.5f);
    am.PlayOneShotSe(SoundId::SE_ZERO);
    EXPECT_TRUE(mDevice->Events().empty());
    am.PlayOneShotSe(SoundId::SE_OK);
    EXPECT_EQ(OneShots(SoundId::SE_OK), 1);
    EXPECT_EQ(am.mLastPlaySeId, SoundId::SE_OK);
    EXPECT_DOUBLE_EQ(am.mLastPlaySeTime, 100.0);
}

TEST_F(AudioManagerTest, EachSoundLoadsOnceIntoOneSourcePerKindOnTheManagersNode) {
    AudioManager& am = AudioManager::Instance();
    ASSERT_NE(am.mAudioManager, nullptr);
    EXPECT_EQ(am.mAudioManager->GetName(), "AudioManager");

    // Adding a sound that is already in the dictionary changes nothing, and playing it later uses
    // the same source, so one Load is expected in total.
    am.AddSe(SoundId::SE_SLASH);
    am.AddSe(SoundId::SE_SLASH);
    for (int i = 0; i < 3; ++i) {
        // Plays are a second apart to stay clear of the repeat guard.
        At(100.0 + i);
        am.PlayOneShotSe(SoundId::SE_SLASH);
    }
    EXPECT_EQ(mDevice->Count(Op::Load, Path(SoundId::SE_SLASH)), 1);
    EXPECT_EQ(OneShots(SoundId::SE_SLASH), 3);
    EXPECT_EQ(am.mSeDictionary.size(), 1u);

    // The same sound used as two kinds gets a source in each dictionary.
    am.AddJingle(SoundId::SE_SLASH);
    EXPECT_EQ(am.mJingleDictionary.size(), 1u);
    EXPECT_NE(am.mJingleDictionary.at(SoundId::SE_SLASH), am.mSeDictionary.at(SoundId::SE_SLASH));
    // One source for the effect and one for the jingle, both on the manager's single node.
    EXPECT_EQ(Sources(am.mAudioManager), 2u);
}

TEST_F(AudioManagerTest, MissingClipsAndOutOfRangeIdsGiveSilentSources) {
    // The path is marked missing before the first use, because the clip is loaded at that point.
    mDevice->SetMissing(Path(SoundId::SE_GUARD));
    AudioManager& am = AudioManager::Instance();
    am.PlayOneShotSe(SoundId::SE_GUARD);
    // A failed load still leaves an entry in the dictionary. Its source has a null clip, and
    // playing it sends no one-shot to the device.
    ASSERT_EQ(am.mSeDictionary.count(SoundId::SE_GUARD), 1u);
    EXPECT_EQ(am.mSeDictionary.at(SoundId::SE_GUARD)->GetClip(), nullptr);
    EXPECT_EQ(mDevice->Count(Op::OneShot, Path(SoundId::SE_GUARD)), 0);

    const auto bogus = static_cast<SoundId::ID>(99);
    am.PlayOneShotSe(bogus);
    am.PlayBgm(bogus, true);
    am.PlayJingle(bogus);
    // An id without a clip still becomes the current music, so GetBgm reports what was asked for
    // and not what can be heard.
    EXPECT_EQ(am.GetBgm(), bogus);
    EXPECT_EQ(am.mBgmDictionary.at(bogus)->GetClip(), nullptr);
    EXPECT_EQ(mDevice->Count(Op::Load, ""), 0) << "an empty path is never asked for";
    for (const auto& e : mDevice->Events()) EXPECT_NE(e.op, Op::OneShot);

    // The game goes on: a real sound still plays afterwards.
    am.PlayBgm(SoundId::BGM_TITLE, true);
    EXPECT_TRUE(IsPlaying(SoundId::BGM_TITLE));
}

TEST_F(AudioManagerTest, SwitchingToTheCurrentMusicDoesNotRestartIt) {
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(SoundId::BGM_TITLE, true);
    // The id already matches the current music, so the call returns without a second Play.
    am.PlayBgm(SoundId::BGM_TITLE, true);
    EXPECT_EQ(Plays(SoundId::BGM_TITLE), 1);
    EXPECT_TRUE(LastPlayLooped(SoundId::BGM_TITLE));

    am.PlayBgm(SoundId::BGM_BATTLE);
    EXPECT_EQ(Stops(SoundId::BGM_TITLE), 1);
    EXPECT_FALSE(IsPlaying(SoundId::BGM_TITLE));
    EXPECT_TRUE(IsPlaying(SoundId::BGM_BATTLE));
    EXPECT_EQ(am.GetBgm(), SoundId::BGM_BATTLE);
    // mPrevBGM is set when music starts. It holds the latest music started, which here is the
    // current one and not the title music before it.
    EXPECT_EQ(am.mPrevBGM, SoundId::BGM_BATTLE);
}

TEST_F(AudioManagerTest, StopThenPlayStartsTheLastMusicAgainFromTheBeginningLooping) {
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(); // nothing started yet
    EXPECT_TRUE(mDevice->Events().empty());

    am.PlayBgm(SoundId::BGM_BATTLE3, true);
    am.StopBgm();
    // Stopping sets the current music to NUM but keeps mPrevBGM. PlayBgm without arguments uses
    // that to know what to start again.
    EXPECT_EQ(am.GetBgm(), SoundId::NUM);
    EXPECT_EQ(am.mPrevBGM, SoundId::BGM_BATTLE3);
    EXPECT_FALSE(IsPlaying(SoundId::BGM_BATTLE3));

    am.PlayBgm();
    EXPECT_EQ(Plays(SoundId::BGM_BATTLE3), 2);
    EXPECT_TRUE(LastPlayLooped(SoundId::BGM_BATTLE3));
    EXPECT_EQ(am.GetBgm(), SoundId::BGM_BATTLE3);
    am.PlayBgm(); // still current: nothing
    EXPECT_EQ(Plays(SoundId::BGM_BATTLE3), 2);
}

TEST_F(AudioManagerTest, APlayedOutGameOverJingleStaysCurrentUntilTheMusicChanges) {
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(SoundId::BGM_BATTLE, true);
    am.StopBgm();
    am.PlayBgm(SoundId::JINGLE_GAME_OVER, false);
    EXPECT_FALSE(LastPlayLooped(SoundId::JINGLE_GAME_OVER));
    // Playback ends on the device without the manager being told, so the jingle is still its
    // current music.
    mDevice->FinishPlayback();
    EXPECT_FALSE(IsPlaying(SoundId::JINGLE_GAME_OVER));

    am.PlayBgm(SoundId::JINGLE_GAME_OVER, false);
    // Asking again for the current id is ignored even though nothing is sounding. This keeps
    // repeated calls from starting the game over jingle again and again.
    EXPECT_EQ(Plays(SoundId::JINGLE_GAME_OVER), 1);

    // Stopping clears the current id, so the same request plays again and the count goes from 1 to
    // 2. Changing to other music and back has the same effect and makes it 3.
    am.StopBgm();
    am.PlayBgm(SoundId::JINGLE_GAME_OVER, false);
    EXPECT_EQ(Plays(SoundId::JINGLE_GAME_OVER), 2);

    am.PlayBgm(SoundId::BGM_TITLE, true);
    am.PlayBgm(SoundId::JINGLE_GAME_OVER, false);
    EXPECT_EQ(Plays(SoundId::JINGLE_GAME_OVER), 3);
}

TEST_F(AudioManagerTest, PauseKeepsTheMusicCurrentAndResumeRestartsIt) {
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(SoundId::BGM_TITLE, true);
    am.PauseBgm(true);
    EXPECT_FALSE(IsPlaying(SoundId::BGM_TITLE));
    EXPECT_EQ(am.GetBgm(), SoundId::BGM_TITLE);
    am.PauseBgm(false);
    EXPECT_TRUE(IsPlaying(SoundId::BGM_TITLE));
    // Resuming shows up as a second Play, so the music restarts and does not continue from where
    // it was.
    EXPECT_EQ(Plays(SoundId::BGM_TITLE), 2);

    // Resuming with no music does nothing.
    am.StopBgm();
    mDevice->ClearEvents();
    // With no current music, resuming does not fall back on mPrevBGM, unlike PlayBgm without
    // arguments.
    am.PauseBgm(false);
    EXPECT_TRUE(mDevice->Events().empty());
    EXPECT_EQ(am.GetBgm(), SoundId::NUM);
}

TEST_F(AudioManagerTest, SwitchBgmRemembersTheMusicItReplacesAndReturnsToIt) {
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(SoundId::BGM_TITLE, true);
    am.SwitchBgm(SoundId::BGM_BATTLE2);
    // The music being replaced is kept in mSwitchBgm. Passing NUM plays it again and clears the
    // field, so the way back works once for each switch.
    EXPECT_EQ(am.mSwitchBgm, SoundId::BGM_TITLE);
    EXPECT_TRUE(IsPlaying(SoundId::BGM_BATTLE2));
    am.SwitchBgm(SoundId::NUM);
    EXPECT_EQ(am.mSwitchBgm, SoundId::NUM);
    EXPECT_EQ(am.GetBgm(), SoundId::BGM_TITLE);
    EXPECT_TRUE(IsPlaying(SoundId::BGM_TITLE));
    EXPECT_FALSE(IsPlaying(SoundId::BGM_BATTLE2));
    // The return passes no loop flag of its own, yet the restored music must loop.
    EXPECT_TRUE(LastPlayLooped(SoundId::BGM_TITLE));
}

TEST_F(AudioManagerTest, JinglesLayerOverTheMusicAndNeedTheMusicVolume) {
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(SoundId::BGM_TITLE, true);
    // A jingle goes out as a one-shot from its own dictionary, so the music keeps playing and
    // stays current. Both calls happen at the same clock time, where an effect would have been
    // dropped.
    am.PlayJingle(SoundId::JINGLE_NEW_ITEM);
    am.PlayJingle(SoundId::JINGLE_NEW_ITEM);
    EXPECT_EQ(OneShots(SoundId::JINGLE_NEW_ITEM), 2) << "jingles have no repeat guard";
    EXPECT_TRUE(IsPlaying(SoundId::BGM_TITLE));
    EXPECT_EQ(am.GetBgm(), SoundId::BGM_TITLE);

    // Jingles follow the music volume, so muting the music silences them too and the count stays
    // at 2.
    am.SetBgmVolume(0.0f);
    am.PlayJingle(SoundId::JINGLE_NEW_ITEM);
    am.PlayJingle(SoundId::SE_ZERO);
    EXPECT_EQ(OneShots(SoundId::JINGLE_NEW_ITEM), 2);
}

TEST_F(AudioManagerTest, VolumesReachTheirOwnKindOnlyAndLaterSourcesTakeThem) {
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(SoundId::BGM_TITLE, true);
    am.AddJingle(SoundId::JINGLE_NEW_ITEM);
    am.AddSe(SoundId::SE_OK);
    // Music starts at 0.5 before any volume is set, and so do effects, as the check on SE_OK below
    // shows.
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::BGM_TITLE)), 0.5f);

    am.SetBgmVolume(0.2f);
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::BGM_TITLE)), 0.2f);
    // Music and jingles share one volume, while the effect keeps its 0.5.
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::JINGLE_NEW_ITEM)), 0.2f);
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::SE_OK)), 0.5f);

    am.SetSeVolume(0.8f);
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::SE_OK)), 0.8f);
    EXPECT_FLOAT_EQ(am.mJingleDictionary.at(SoundId::JINGLE_NEW_ITEM)->GetVolume(), 0.2f);

    // These two sounds had no source when the volumes were changed, so the manager must apply its
    // stored values as it creates them.
    am.PlayBgm(SoundId::BGM_BATTLE4, true);
    am.PlayOneShotSe(SoundId::SE_BUY);
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::BGM_BATTLE4)), 0.2f);
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::SE_BUY)), 0.8f);
}

TEST_F(AudioManagerTest, TheNodeAndItsMusicSurviveASceneLoad) {
    // The scene registry is global, so it is cleared before and after to keep the test scene from
    // reaching other tests.
    engine::Scenes::ResetForTesting();
    engine::Scenes::Register("AudioTestScene", [](engine::SceneTree& tree) { tree.CreateNode("Board"); });
    AudioManager& am = AudioManager::Instance();
    am.PlayBgm(SoundId::BGM_TITLE, true);
    engine::Node* node = am.mAudioManager;
    ASSERT_TRUE(engine::Scenes::LoadNow(*mTree, "AudioTestScene"));
    // Nodes marked for destruction remain in the tree until this flush. Checking only before it
    // could pass for a node that is about to go.
    mTree->FlushDestroyed();
    EXPECT_EQ(mTree->Find("AudioManager"), node);
    EXPECT_EQ(Sources(node), 1u);
    EXPECT_TRUE(IsPlaying(SoundId::BGM_TITLE));
    engine::Scenes::ResetForTesting();
}

TEST_F(AudioManagerTest, ReusesAnExistingNodeOfItsNameButNotOneBeingDestroyed) {
    engine::Node* existing = mTree->CreateNode("AudioManager");
    // The manager adopts a node that already has its name and does not create a second one.
    EXPECT_EQ(AudioManager::Instance().mAudioManager, existing);
    EXPECT_EQ(&AudioManager::Instance(), &AudioManager::Instance());

    // A reset and a new instance within one frame: the old node is still there, marked to go.
    AudioManager::ResetInstance();
    AudioManager& fresh = AudioManager::Instance();
    // The reset only marks the old node, which still carries the name. Adopting it would leave the
    // new manager with a node that disappears at the flush.
    EXPECT_NE(fresh.mAudioManager, existing);
    fresh.PlayBgm(SoundId::BGM_TITLE, true);
    mTree->FlushDestroyed();
    ASSERT_NE(fresh.mAudioManager, nullptr);
    // Removing the old node must affect neither the new manager's pointer nor the music it has
    // started.
    EXPECT_EQ(mTree->Find("AudioManager"), fresh.mAudioManager);
    EXPECT_TRUE(IsPlaying(SoundId::BGM_TITLE));
}

TEST_F(AudioManagerTest, OutlivesItsTreeAndRebuildsItsNodeOnNextNeed) {
    AudioManager& am = AudioManager::Instance();
    am.SetBgmVolume(0.3f);
    am.PlayBgm(SoundId::BGM_TITLE, true);
    mTree.reset(); // the app and its tree are gone; the singleton is not
    // Destroying the tree makes the manager drop its node, its sources and the current music. The
    // reference am stays valid, since the manager itself is not part of the tree.
    EXPECT_EQ(am.mAudioManager, nullptr);
    EXPECT_TRUE(am.mBgmDictionary.empty());
    EXPECT_EQ(am.GetBgm(), SoundId::NUM);

    mTree = std::make_unique<engine::SceneTree>();
    // The manager has to be given the new tree before its next use. PlayBgm then builds the node
    // and source again, with the volume of 0.3 set earlier.
    AudioManager::SetSceneTree(mTree.get());
    am.PlayBgm(SoundId::BGM_TITLE, true);
    ASSERT_NE(am.mAudioManager, nullptr);
    EXPECT_EQ(mTree->Find("AudioManager"), am.mAudioManager);
    EXPECT_TRUE(IsPlaying(SoundId::BGM_TITLE));
    EXPECT_FLOAT_EQ(mDevice->VolumeOf(Path(SoundId::BGM_TITLE)), 0.3f) << "settings survive";
}
