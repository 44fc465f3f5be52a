// The save store: load order, paths, language, pushed settings, and what survives failures and
// crashes in the middle of a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "../io/TempDir.h"
#include "audio/AudioManager.h"
#include "data/Global.h"
#include "data/SaveDataCodec.h"
#include "data/WeaponId.h"
#include "engine/core/Log.h"
#include "engine/io/FaultyFileSystem.h"
#include "engine/io/FileSystem.h"
#include "engine/io/PersistentDataPath.h"

namespace {

// Tests prepare and inspect files through the host file system, even while the store itself runs
// on a faulty one.
engine::FileSystem& Host() {
    return engine::FileSystem::Host();
}

// Test files need no fsync: a plain write keeps the many-file cases fast.
void Put(const std::string& path, std::span<const uint8_t> bytes) {
    // Truncation matters because tests write the same name again with shorter contents, and old
    // bytes must not remain at the end.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts the newlines in the recent log text, up to 256 entries. Tests that need an exact number
// clear the log just before the step they measure.
int LogLines() {
    const std::string recent = engine::Log::Recent(256);
    return static_cast<int>(std::count(recent.begin(), recent.end(), '\n'));
}

// Gives each test its own directory and a store that is not yet built. The store reads its path,
// language and files when Instance() first creates it, so a test can still place files or change
// the path before that call.
class GlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetPersistentDataPath(mDir.Path());
        setenv("CM_LANGUAGE", "en", 1);  // the system language, whatever the machine says
        Global::ResetInstance();
        AudioManager::ResetInstance();
        engine::Log::SetConsole(false);
        engine::Log::ClearRecent();
    }
    void TearDown() override {
        // The store goes first, then the file system pointer. FullDiskLeavesBothFilesAsTheyWere
        // ends with its local FaultyFileSystem still set, so the pointer has to be cleared before
        // another test builds a store.
        Global::ResetInstance();
        Global::SetFileSystem(nullptr);
        AudioManager::ResetInstance();
        unsetenv("CM_LANGUAGE");
        engine::SetPersistentDataPath("");
        engine::Log::SetConsole(true);
    }

    // A fresh process: forget the store and load it again from disk.
    Global& Restart(engine::FileSystem* fs = nullptr) {
        // The file system is set between dropping the old store and building the new one, so that
        // loading already goes through it. With null the store works on the real files. References
        // taken from an earlier Instance() must not be used after this.
        Global::ResetInstance();
        Global::SetFileSystem(fs);
        return Global::Instance();
    }

    std::string File(const std::string& name) const { return mDir.File(name); }

    // A player record file whose coins tell versions apart.
    static std::vector<uint8_t> PlayerFile(int coins) {
        SystemSaveData d;
        d.InitSystemSaveData();
        d.mCoinNum = coins;
        return SaveDataCodec::Encode(d);
    }

    // The coins of the record in a file, or -1 when it does not load.
    static int CoinsIn(const std::string& path) {
        // A missing file and one the codec rejects both give -1, which stays distinct from 0, the
        // coins of a fresh record. Other exceptions are not caught and fail the test.
        if (!Host().Exists(path)) return -1;
        try {
            SystemSaveData d;
            SaveDataCodec::Decode(Host().ReadFile(path, 1 << 20), d);
            return d.mCoinNum;
        } catch (const NrbfError&) {
            return -1;
        }
    }

    TempDir mDir;
};

TEST_F(GlobalTest, FirstStartHasDefaultsAndWritesNothing) {
    Global& g = Global::Instance();
    EXPECT_EQ(g.mSystemSavePath, File("cindermount_system.bytes"));
    EXPECT_EQ(g.mSystemSaveBkPath, File("cindermount_system_bk.bytes"));
    EXPECT_EQ(g.mRankingTop10SavePath, File("cindermount_top10.bytes"));
    EXPECT_EQ(g.mRankingTop10SaveBkPath, File("cindermount_top10_bk.bytes"));
    EXPECT_EQ(g.mRankingAroundSavePath, File("cindermount_around.bytes"));
    EXPECT_EQ(g.mRankingAroundSaveBkPath, File("cindermount_around_bk.bytes"));

    const SystemSaveData& d = g.GetSystemSD();
    EXPECT_EQ(d.mPlayerName, "");
    EXPECT_EQ(d.mBgmVolume, 50);
    EXPECT_EQ(d.mFlashTime, 75);
    EXPECT_GT(d.mNcmbUuid2, 1000000000);
    EXPECT_TRUE(d.mWeaponUnlockFlgArray.has_value());
    EXPECT_EQ(g.GetRankingTop10SD().mMaxRecordNum, 10);
    EXPECT_EQ(g.GetRankingAroundSD().mMaxRecordNum, 30);
    // Ranking arrays hold no value until records exist, which is different from being empty.
    // DeleteAllSaveDataRemovesTheFilesAndResetsOnlyThePlayer relies on this.
    EXPECT_FALSE(g.GetRankingTop10SD().mUuid1Array.has_value());
    EXPECT_FALSE(g.GetRankingAroundSD().mNameArray.has_value());
    // Starting up must only read: no file is created, and missing files are not worth a log line.
    EXPECT_TRUE(Host().List(mDir.Path()).empty());
    EXPECT_EQ(LogLines(), 0);
    EXPECT_EQ(&Global::Instance(), &g);
}

TEST_F(GlobalTest, SavingTwiceKeepsTheFirstSaveAsBackup) {
    Global& g = Global::Instance();
    g.GetSystemSD().mCoinNum = 1;
    g.SaveSystemSD();
    g.GetSystemSD().mCoinNum = 2;
    // The second save turns the previous main file into the backup, so coins 2 are in the main
    // file and coins 1 in the backup.
    g.SaveSystemSD();
    EXPECT_EQ(CoinsIn(g.mSystemSavePath), 2);
    EXPECT_EQ(CoinsIn(g.mSystemSaveBkPath), 1);
    EXPECT_EQ(Restart().GetSystemSD().mCoinNum, 2);

    RankingRecordData row;
    row.InitRankingRecordData(9, 8, 1, "ナイト", 345, 61, 12, 1051208307);
    // Restart() above replaced the store, so g is stale and the new instance is fetched.
    Global& g2 = Global::Instance();
    g2.GetRankingTop10SD().SetRecordData(0, row);
    g2.SaveRankingTop10SD();
    // Index 29 is the last of the 30 rows, so this also covers the upper end of the table.
    g2.GetRankingAroundSD().SetRecordData(29, row);
    g2.SaveRankingAroundSD();
    Global& g3 = Restart();
    RankingRecordData got;
    g3.GetRankingTop10SD().GetRecordData(0, got);
    EXPECT_EQ(got.mName, "ナイト");
    g3.GetRankingAroundSD().GetRecordData(29, got);
    EXPECT_EQ(got.mScore, 345);
    EXPECT_EQ(g3.GetRankingAroundSD().mMaxRecordNum, 30);
    // The ranking files were saved once each and so have no backup yet; only the player record was
    // saved twice. No temporary file may be left either.
    EXPECT_EQ(std::vector<std::string>(Host().List(mDir.Path())),
              (std::vector<std::string>{"cindermount_around.bytes", "cindermount_system.bytes",
                                        "cindermount_system_bk.bytes", "cindermount_top10.bytes"}));
}

TEST_F(GlobalTest, SaveCreatesAMissingDataDirectory) {
    // Two directory levels are missing. The path can still be changed here because SetUp dropped
    // the store and the next line builds it.
    engine::SetPersistentDataPath(File("not/yet"));
    Global& g = Global::Instance();
    g.GetSystemSD().mCoinNum = 7;
    g.SaveSystemSD();
    EXPECT_EQ(CoinsIn(File("not/yet/cindermount_system.bytes")), 7);
}

TEST_F(GlobalTest, LoadsTheBackupWhenTheMainFileIsMissingOrOfTheOtherClass) {
    Put(File("cindermount_system_bk.bytes"), PlayerFile(55));
    EXPECT_EQ(Restart().GetSystemSD().mCoinNum, 55);
    EXPECT_EQ(LogLines(), 0);  // a missing main file is normal

    // This file is well formed but holds a ranking record, so it decodes as the wrong class.
    // Unlike a missing file, that is logged before the backup is used.
    RankingSaveData r;
    r.InitRankingSaveData(10);
    Put(File("cindermount_system.bytes"), SaveDataCodec::Encode(r));
    EXPECT_EQ(Restart().GetSystemSD().mCoinNum, 55);
    EXPECT_NE(engine::Log::Recent(1).find("not a SystemSaveData"), std::string::npos);
}

TEST_F(GlobalTest, MainFileTruncatedAnywhereLoadsTheBackupAndLogsOneLine) {
    const std::vector<uint8_t> main = PlayerFile(2);
    // The backup has 1 coin, the main file 2 and a fresh record 0, so the loaded number tells
    // which of the three was used.
    Put(File("cindermount_system_bk.bytes"), PlayerFile(1));
    // Tries every proper prefix of the file, from 0 bytes to one byte short. An empty file still
    // exists, so it counts as damaged and is logged, whereas a missing one is not.
    for (size_t len = 0; len < main.size(); ++len) {
        SCOPED_TRACE(len);
        Put(File("cindermount_system.bytes"), std::span(main.data(), len));
        engine::Log::ClearRecent();
        ASSERT_EQ(Restart().GetSystemSD().mCoinNum, 1);
        ASSERT_EQ(LogLines(), 1);
        ASSERT_NE(engine::Log::Recent(1).find(File("cindermount_system.bytes")), std::string::npos);
    }
}

TEST_F(GlobalTest, LanguageFollowsTheRecordElseTheSystem) {
    // Language 1 is English and 2 is Japanese under either system language, while 0 follows the
    // system. The unknown values 7 and -1 give the system's answer in their rows.
    const struct {
        bool systemJapanese;
        int language;
        bool english;
    } cases[] = {{true, 0, false}, {false, 0, true}, {true, 1, true}, {false, 1, true},
                 {true, 2, false}, {false, 2, false}, {true, 7, false}, {false, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "japanese " << c.systemJapanese << " language " << c.language);
        setenv("CM_LANGUAGE", c.systemJapanese ? "ja_JP.UTF-8" : "en_GB", 1);
        SystemSaveData d;
        d.InitSystemSaveData();
        d.mLanguage = c.language;
        Put(File("cindermount_system.bytes"), SaveDataCodec::Encode(d));
        EXPECT_EQ(Restart().IsEnglish(), c.english);
    }
}

TEST_F(GlobalTest, PushesVolumesAndFlashAndSkinMonsters) {
    SystemSaveData d;
    d.InitSystemSaveData();
    d.mSeVolume = 30;
    d.mBgmVolume = 80;
    d.mFlashTime = 40;
    d.mFlashBrightness = 90;
    d.mSkinWeaponId = 5;
    d.mSkinArmorId = 12;
    Put(File("cindermount_system.bytes"), SaveDataCodec::Encode(d));
    Global& g = Restart();
    // The record keeps percentages and the rest of the game takes fractions, so 30 becomes 0.3.
    // Loading alone must push them; no setter is called here.
    EXPECT_FLOAT_EQ(AudioManager::Instance().mSeVolume, 0.3f);
    EXPECT_FLOAT_EQ(AudioManager::Instance().mBgmVolume, 0.8f);
    EXPECT_FLOAT_EQ(g.GetShareData().mFlashTime, 0.4f);
    EXPECT_FLOAT_EQ(g.GetShareData().mFlashBrightness, 0.9f);
    // The weapon skin picks the hated monster and the armor skin the favourite one, each through
    // its own table.
    EXPECT_EQ(g.GetShareData().mHateMonsterId, WeaponId::GetHateMonster(WeaponId::ID(5)));
    EXPECT_EQ(g.GetShareData().mFavariteMonsterId, ArmorId::GetFavoriteMonster(ArmorId::ID(12)));
}

TEST_F(GlobalTest, OutOfRangeSkinsFromAFileGiveNoMonster) {
    SystemSaveData d;
    d.InitSystemSaveData();
    // One id is above the table and the other below it. A file can hold any integer, so loading
    // must survive both and end with no monster.
    d.mSkinWeaponId = 99999;
    d.mSkinArmorId = -3;
    Put(File("cindermount_system.bytes"), SaveDataCodec::Encode(d));
    Global& g = Restart();
    EXPECT_EQ(g.GetShareData().mHateMonsterId, MonsterId::ZERO);
    EXPECT_EQ(g.GetShareData().mFavariteMonsterId, MonsterId::ZERO);
}

TEST_F(GlobalTest, DebugModeStaysOff) {
    Global& g = Global::Instance();
    // The request is ignored, so calling it cannot turn debug mode on.
    g.SetDebugFlg(true);
    EXPECT_FALSE(g.IsDebug());
}

TEST_F(GlobalTest, DeleteAllSaveDataRemovesTheFilesAndResetsOnlyThePlayer) {
    Global& g = Global::Instance();
    // The first round creates the three main files and the second adds their three backups, which
    // makes the 6 files checked below.
    for (int i = 0; i < 2; ++i) {
        g.SaveSystemSD();
        g.SaveRankingTop10SD();
        g.SaveRankingAroundSD();
    }
    ASSERT_EQ(Host().List(mDir.Path()).size(), 6u);
    g.GetSystemSD().mCoinNum = 500;
    g.GetSystemSD().mPlayerName = "Sir";
    // Gives the ranking array a value, so that the check after the delete can tell an untouched
    // table from one reset to its starting state.
    g.GetRankingTop10SD().ResetRecordData(0);
    // The opposite of the system language set in SetUp; if deleting chose the language again, the
    // last check would see English.
    g.SetEnglishFlg(false);
    g.DeleteAllSaveData();
    EXPECT_TRUE(Host().List(mDir.Path()).empty());
    EXPECT_EQ(g.GetSystemSD().mCoinNum, 0);
    EXPECT_EQ(g.GetSystemSD().mPlayerName, "");
    EXPECT_TRUE(g.GetRankingTop10SD().mUuid1Array.has_value());
    EXPECT_FALSE(g.IsEnglish());

    engine::Log::ClearRecent();
    g.GetSystemSD().mCoinNum = 9;
    // The record in memory is reset even when there are no files, and their absence is not logged.
    g.DeleteAllSaveData();  // nothing to delete
    EXPECT_EQ(g.GetSystemSD().mCoinNum, 0);
    EXPECT_EQ(LogLines(), 0);
}

// The state of the files before a save, for the crash and failure tests.
enum class Before { MainAndBackup, OnlyMain, DamagedMainGoodBackup, Nothing };

// Runs each test once per starting state. The coins differ by file, 10 in the backup and 20 in the
// main file, so a loaded number shows where it came from.
class GlobalSaveFaultTest : public GlobalTest, public ::testing::WithParamInterface<Before> {
protected:
    // Returns the coins a restart finds if the interrupted save left the old state.
    int PrepareFiles() {
        const std::string main = File("cindermount_system.bytes");
        const std::string bk = File("cindermount_system_bk.bytes");
        // Clears whatever the previous step left behind, including a temporary file, so that each
        // step starts from the same state.
        for (const std::string& name : Host().List(mDir.Path())) Host().Remove(File(name));
        switch (GetParam()) {
        case Before::MainAndBackup:
            Put(bk, PlayerFile(10));
            Put(main, PlayerFile(20));
            return 20;
        case Before::OnlyMain: Put(main, PlayerFile(20)); return 20;
        case Before::DamagedMainGoodBackup: {
            Put(bk, PlayerFile(10));
            std::vector<uint8_t> damaged = PlayerFile(20);
            // Cutting the last 3 bytes makes the main file unloadable, so a restart falls back to
            // the backup and its 10 coins.
            damaged.resize(damaged.size() - 3);
            Put(main, damaged);
            return 10;
        }
        case Before::Nothing: return 0;  // fresh defaults
        }
        return -2;
    }
};

TEST_P(GlobalSaveFaultTest, CrashAtAnyStepLeavesTheOldOrTheNewRecord) {
    constexpr int kNew = 30;
    bool completed = false;
    // Moves the crash one step later each time until a save gets through untouched, so the test
    // need not know how many steps a save takes. The limit of 50 only stops an endless loop, and
    // the final check fails if it is reached.
    for (int step = 1; !completed && step < 50; ++step) {
        SCOPED_TRACE(testing::Message() << "crash at step " << step);
        const int oldCoins = PrepareFiles();
        engine::FaultyFileSystem faulty(Host());
        faulty.CrashAt(step);
        Global& g = Restart(&faulty);
        // The load runs on the faulty file system too and must find the old record even when the
        // crash is set for step 1.
        ASSERT_EQ(g.GetSystemSD().mCoinNum, oldCoins);
        g.GetSystemSD().mCoinNum = kNew;
        g.SaveSystemSD();
        completed = !faulty.Crashed();

        // Both files are examined before the restart below, so this is the state the crash itself
        // left.
        const int main = CoinsIn(File("cindermount_system.bytes"));
        const int bk = CoinsIn(File("cindermount_system_bk.bytes"));
        // With no files at the start, a crash may leave none; in the other states at least one
        // file must still load.
        if (oldCoins != 0) {
            EXPECT_TRUE(main != -1 || bk != -1) << "both files unloadable";
        }
        const int loaded = Restart().GetSystemSD().mCoinNum;
        if (completed) {
            EXPECT_EQ(loaded, kNew);
            EXPECT_EQ(main, kNew);
        } else {
            // For example, starting from MainAndBackup only 20 or 30 will do: 10 would mean a save
            // was lost, and 0 that both files were.
            EXPECT_TRUE(loaded == oldCoins || loaded == kNew) << "loaded " << loaded;
        }
    }
    EXPECT_TRUE(completed);
}

TEST_P(GlobalSaveFaultTest, FailureAtAnyStepIsLoggedAndTheNextSaveWorks) {
    constexpr int kNew = 30;
    bool completed = false;
    for (int step = 1; !completed && step < 50; ++step) {
        SCOPED_TRACE(testing::Message() << "fail at step " << step);
        const int oldCoins = PrepareFiles();
        engine::FaultyFileSystem faulty(Host());
        // Unlike a crash, a failed step returns control to the store, which must report it and go
        // on working.
        faulty.FailAt(step);
        Global& g = Restart(&faulty);
        g.GetSystemSD().mCoinNum = kNew;
        // Cleared after the restart because a damaged main file is already logged while loading,
        // and only the messages of the save matter here.
        engine::Log::ClearRecent();
        g.SaveSystemSD();
        EXPECT_EQ(g.GetSystemSD().mCoinNum, kNew) << "the in-memory record stays as it is";
        const int loaded = Restart().GetSystemSD().mCoinNum;
        EXPECT_TRUE(loaded == oldCoins || loaded == kNew) << "loaded " << loaded;
        if (engine::Log::Recent(256).find("cannot save") != std::string::npos) {
            // A second save through the same store, now without faults, must land.
            Global::ResetInstance();
            Global& again = Restart(&faulty);
            // 31 instead of 30, so that this save cannot be confused with the one that failed.
            again.GetSystemSD().mCoinNum = kNew + 1;
            again.SaveSystemSD();
            EXPECT_EQ(Restart().GetSystemSD().mCoinNum, kNew + 1);
            EXPECT_FALSE(Host().Exists(File("cindermount_system.bytes.tmp")));
        } else {
            // No complaint means that the step lay beyond the end of the save, so every step has
            // been tried and the new record must be on disk.
            completed = true;
            EXPECT_EQ(loaded, kNew);
        }
    }
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(Before, GlobalSaveFaultTest,
                         ::testing::Values(Before::MainAndBackup, Before::OnlyMain, Before::DamagedMainGoodBackup,
                                           Before::Nothing));

TEST_F(GlobalTest, FullDiskLeavesBothFilesAsTheyWere) {
    Put(File("cindermount_system_bk.bytes"), PlayerFile(10));
    Put(File("cindermount_system.bytes"), PlayerFile(20));
    engine::FaultyFileSystem faulty(Host());
    // Writes are cut at 100 bytes, which is too short for a player record, so saving fails while
    // the new contents are being written.
    faulty.TruncateWritesTo(100);
    Global& g = Restart(&faulty);
    g.GetSystemSD().mCoinNum = 30;
    engine::Log::ClearRecent();
    g.SaveSystemSD();
    EXPECT_NE(engine::Log::Recent(1).find("no space left"), std::string::npos) << engine::Log::Recent(5);
    // The old main file must still be in place and not yet moved to the backup: 20 and 10, as
    // before the save.
    EXPECT_EQ(CoinsIn(File("cindermount_system.bytes")), 20);
    EXPECT_EQ(CoinsIn(File("cindermount_system_bk.bytes")), 10);
    EXPECT_FALSE(Host().Exists(File("cindermount_system.bytes.tmp")));
}

} // namespace
