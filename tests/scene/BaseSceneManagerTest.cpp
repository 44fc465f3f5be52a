/*
 * Tests the frame loop shared by scene managers through a subclass that logs its hook calls.
 * FrameStep runs the per-second hook when due, then the frame hook, then the back key hook; start
 * and pause have hooks of their own. Tests either update the scene tree, which also covers start
 * and engine input, or call FrameStep directly to choose the frame time and key state. The play
 * time sink is static, so it is set and cleared around each test, and the last test connects it to
 * the real player record.
 */
#include "scene/BaseSceneManager.h"
#include "scene/IPlayTimeSink.h"
#include "scene/PlayTimeRecorder.h"

#include "data/Global.h"
#include "engine/io/PersistentDataPath.h"

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

class CountingSink : public IPlayTimeSink {
public:
    void AddPlayTimeSecond() override { ++seconds; }
    int seconds = 0;
};

class RecordingManager : public BaseSceneManager {
public:
    std::vector<std::string> calls;
    int bySec = 0;
    int backs = 0;

protected:
    void SubAwake() override { calls.push_back("awake"); }
    void SubStart() override { calls.push_back("start"); }
    void SubUpdate(float) override { calls.push_back("update"); }
    void SubUpdateBySec() override {
        ++bySec;
        calls.push_back("sec");
    }
    void SubOnPauseAction() override { calls.push_back("pause"); }
    void SubOnResumeAction() override { calls.push_back("resume"); }
    void SubBackKeyAction() override {
        ++backs;
        calls.push_back("back");
    }
};

// The sink is registered as a pointer to a fixture member, so TearDown must clear it before the
// fixture is destroyed.
class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        BaseSceneManager::SetPlayTimeSink(&sink);
        engine::Input::Reset();
        m = tree.CreateNode("Manager")->AddComponent<RecordingManager>();
    }
    void TearDown() override {
        BaseSceneManager::SetPlayTimeSink(nullptr);
        engine::Input::Reset();
    }
    // Starts the scene (Start + its first SubUpdateBySec) and forgets the calls so far.
    void StartScene() {
        // A zero-length frame runs the start hooks without adding anything to the time meter.
        tree.Update(0.0f);
        m->bySec = 0;
        m->calls.clear();
    }

    CountingSink sink;
    engine::SceneTree tree;
    RecordingManager* m = nullptr;
};

} // namespace

TEST_F(Manager, SceneStartCallsStartThenOnePerSecondTick) {
    // Stale values that the start has to clear; a leftover 0.7 would show up as 0.95 in the meter.
    m->mTimeMeter = 0.7f;
    m->mEscapeKeyFlg = true;
    m->mPauseFlg = true;
    tree.Update(0.25f);
    EXPECT_EQ(m->calls, (std::vector<std::string>{"awake", "start", "sec", "update"}));
    EXPECT_FALSE(m->mEscapeKeyFlg);
    EXPECT_FALSE(m->mPauseFlg);
    EXPECT_FLOAT_EQ(m->mTimeMeter, 0.25f); // reset at start, then this frame's time
    EXPECT_EQ(sink.seconds, 0);            // the start tick is not play time
}

TEST_F(Manager, PerSecondHookDropsTheRemainder) {
    struct Case {
        const char* name;
        std::vector<float> frames;
        int expectedTicks;
    };
    // The meter returns to zero after a tick instead of keeping the excess, and one frame gives at
    // most one tick, so 3.5 s counts as 1.
    const Case cases[] = {
        {"one long frame fires once", {1.2f}, 1},
        {"3.5 s in one frame still fires once", {3.5f}, 1},
        {"0.3 s frames: every fourth frame", std::vector<float>(12, 0.3f), 3},
        {"exactly 1 s fires", {0.5f, 0.5f}, 1},
        {"just under 1 s does not", {0.5f, 0.49f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneTree t;
        auto* mm = t.CreateNode("M")->AddComponent<RecordingManager>();
        t.Update(0.0f);
        // The start tick has already counted in bySec, and the sink is shared by the cases, so
        // both go back to 0.
        mm->bySec = 0;
        sink.seconds = 0;
        std::vector<int> tickFrames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const int before = mm->bySec;
            mm->FrameStep(c.frames[i], false);
            if (mm->bySec != before) tickFrames.push_back(static_cast<int>(i) + 1);
        }
        EXPECT_EQ(mm->bySec, c.expectedTicks);
        EXPECT_EQ(sink.seconds, c.expectedTicks);
        if (std::string(c.name).find("fourth") != std::string::npos) {
            // Frames of 0.3 s reach 1.2 at the fourth and start again from 0. Carrying the 0.2
            // over would put the second tick at frame 7 and still give three in total, so only the
            // frame numbers tell the two apart.
            EXPECT_EQ(tickFrames, (std::vector<int>{4, 8, 12}));
        }
    }
}

TEST_F(Manager, TickComesBeforeTheFrameHookAndThenTheBackKey) {
    StartScene();
    m->FrameStep(1.0f, true);
    EXPECT_EQ(m->calls, (std::vector<std::string>{"sec", "update", "back"}));
}

TEST_F(Manager, HeldBackKeyFiresOnceUntilReleased) {
    StartScene();
    // The hook fires on the change from released to held, here at the first and the fifth frame.
    const bool held[] = {true, true, true, false, true, false, false};
    for (bool h : held) m->FrameStep(0.016f, h);
    EXPECT_EQ(m->backs, 2);
}

TEST_F(Manager, BackKeyComesFromTheEngineInput) {
    StartScene();
    engine::Input::InjectKey(engine::Key::Back, true);
    tree.Update(0.016f);
    tree.Update(0.016f);
    engine::Input::InjectKey(engine::Key::Back, false);
    tree.Update(0.016f);
    EXPECT_EQ(m->backs, 1);
}

TEST_F(Manager, PauseAndResumeRules) {
    StartScene();
    m->OnApplicationPauseAction(false); // resume without a pause: nothing
    EXPECT_TRUE(m->calls.empty());
    m->OnApplicationPauseAction(true);
    EXPECT_TRUE(m->mPauseFlg);
    m->OnApplicationPauseAction(false);
    EXPECT_FALSE(m->mPauseFlg);
    // The pause flag is already cleared, so a second resume is ignored and the log holds a single
    // pair.
    m->OnApplicationPauseAction(false);
    EXPECT_EQ(m->calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(Manager, TheTreesPauseNotificationReachesTheManager) {
    StartScene();
    tree.NotifyPause(true);
    tree.NotifyPause(false);
    EXPECT_EQ(m->calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST(PlayTimeRecorderTest, EachTickAddsASecondToThePlayerRecord) {
    // The record loads from (missing) files in a private folder: defaults.
    const auto dir = std::filesystem::temp_directory_path() / ("cm_playtime_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::SetPersistentDataPath(dir.string());
    Global::ResetInstance();
    PlayTimeRecorder::Install();
    // A reference into the singleton, usable only until ResetInstance.
    int& total = Global::Instance().GetSystemSD().mTotalPlayTime;
    total = 41;
    engine::SceneTree tree;
    auto* m = tree.CreateNode("M")->AddComponent<RecordingManager>();
    tree.Update(0.0f);
    // 1.5 s ticks once and drops the half second; the two halves then make the second tick, 41 + 2
    // = 43.
    m->FrameStep(1.5f, false);
    m->FrameStep(0.5f, false);
    m->FrameStep(0.5f, false);
    EXPECT_EQ(total, 43);
    // The total has to stay at the largest int, since adding one more would be signed overflow.
    total = std::numeric_limits<int>::max();
    m->FrameStep(1.0f, false);
    EXPECT_EQ(total, std::numeric_limits<int>::max());
    BaseSceneManager::SetPlayTimeSink(nullptr);
    Global::ResetInstance();
    engine::SetPersistentDataPath("");
    std::filesystem::remove_all(dir);
}
