/*
 * Exercises the state held by one ShareData object: its defaults, the flash setting, and the two
 * maps of floor times. Times go into the play log first, and CreateGhostTimeMap exchanges that log
 * with the ghost, so the order of reset, logging and acceptance decides which run is read back.
 * The tests that log switch console output off and on again around their calls.
 */
#include <gtest/gtest.h>

#include "data/ShareData.h"
#include "engine/core/Log.h"

namespace {

TEST(ShareDataTest, CreationAndInitGiveTheDefaults)
{
    ShareData sd;
    sd.mFlashTime = 0.9f;
    sd.mFavariteMonsterId = MonsterId::BAT;
    sd.mHateMonsterId = MonsterId::BAT;
    sd.mRankingDataDownloadReserveFlg = true;
    sd.mRankingDataDownloadFinishFlg = true;
    sd.mPlayLogMap[1] = 2.0f;
    sd.mGhostTimeMap[1] = 3.0f;
    sd.InitShareData();
    // Both ways to a clean state must agree: an object with changed fields after InitShareData,
    // and a newly constructed one.
    for (const ShareData& s : {sd, ShareData()}) {
        EXPECT_FLOAT_EQ(s.mFlashTime, 0.5f);
        EXPECT_FLOAT_EQ(s.mFlashBrightness, 0.5f);
        EXPECT_EQ(s.mFavariteMonsterId, MonsterId::PLANT);
        EXPECT_EQ(s.mHateMonsterId, MonsterId::ZERO);
        EXPECT_FALSE(s.mRankingDataDownloadReserveFlg);
        EXPECT_FALSE(s.mRankingDataDownloadFinishFlg);
        EXPECT_TRUE(s.mPlayLogMap.empty());
        EXPECT_TRUE(s.mGhostTimeMap.empty());
    }
}

TEST(ShareDataTest, FlashSettingFromPercentages)
{
    struct Case {
        int time;
        int brightness;
        float timeSec;
        float opacity;
    };
    const Case cases[] = {{75, 40, 0.75f, 0.4f}, {0, 100, 0.0f, 1.0f}, {50, 50, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        ShareData sd;
        sd.SetFlashSetting(c.time, c.brightness);
        EXPECT_FLOAT_EQ(sd.mFlashTime, c.timeSec);
        EXPECT_FLOAT_EQ(sd.mFlashBrightness, c.opacity);
    }
}

TEST(ShareDataTest, PlayLogWritesOneLogLineAndKeepsTheLastTimePerFloor)
{
    // ClearRecent empties the shared log buffer, so lines from earlier tests cannot end up in the
    // comparison.
    engine::Log::SetConsole(false);
    engine::Log::ClearRecent();
    ShareData sd;
    sd.SetPlayLog(3, 1.5f);
    sd.SetPlayLog(3, 2.25f);
    // Both calls are logged although they concern the same floor; the map below keeps one entry,
    // with the later time.
    EXPECT_EQ(engine::Log::Recent(2), "varek log : 3 : 1.5\nvarek log : 3 : 2.25\n");
    engine::Log::SetConsole(true);
    EXPECT_EQ(sd.mPlayLogMap.size(), 1u);
    EXPECT_FLOAT_EQ(sd.mPlayLogMap.at(3), 2.25f);
}

TEST(ShareDataTest, GhostCycle)
{
    engine::Log::SetConsole(false);
    ShareData sd;
    for (int floor : {0, 1, 5, 100}) {
        EXPECT_EQ(sd.GetGhostPassTime(floor), 0.0f) << "no ghost before the first acceptance";
    }

    // A run that left floors 1 to 3, then accepted as the ghost.
    sd.ResetPlayLogMap();
    sd.SetPlayLog(1, 4.0f);
    sd.SetPlayLog(2, 3.5f);
    sd.SetPlayLog(3, 2.75f);
    // Hands the logged times to the ghost. Floors the run did not reach, such as 4, still read as
    // 0.
    sd.CreateGhostTimeMap();
    EXPECT_FLOAT_EQ(sd.GetGhostPassTime(1), 4.0f);
    EXPECT_FLOAT_EQ(sd.GetGhostPassTime(2), 3.5f);
    EXPECT_FLOAT_EQ(sd.GetGhostPassTime(3), 2.75f);
    EXPECT_EQ(sd.GetGhostPassTime(4), 0.0f);
    EXPECT_EQ(sd.GetGhostPassTime(0), 0.0f);
    EXPECT_TRUE(sd.mPlayLogMap.empty()) << "the former (empty) ghost moved to the play log";

    // The next run is not accepted: the ghost stays.
    sd.ResetPlayLogMap();
    sd.SetPlayLog(1, 9.0f);
    EXPECT_FLOAT_EQ(sd.GetGhostPassTime(1), 4.0f);

    // Accepting it, then accepting again without a run, brings the previous ghost back.
    sd.CreateGhostTimeMap();
    EXPECT_FLOAT_EQ(sd.GetGhostPassTime(1), 9.0f);
    EXPECT_EQ(sd.GetGhostPassTime(2), 0.0f);
    // No reset comes in between, so the log still holds the ghost replaced by the previous call,
    // and a second exchange restores it with all its floors.
    sd.CreateGhostTimeMap();
    EXPECT_FLOAT_EQ(sd.GetGhostPassTime(1), 4.0f);
    EXPECT_FLOAT_EQ(sd.GetGhostPassTime(3), 2.75f);
    engine::Log::SetConsole(true);
}

} // namespace
