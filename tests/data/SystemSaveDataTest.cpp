/*
 * Checks the save record through its public fields and methods, with times passed in, so results
 * don't depend on the clock of the machine. A test takes a record, usually one already run through
 * InitSystemSaveData, writes the fields it needs directly, calls a method and reads the fields
 * back. Several tests leave the init out on purpose, to see how a record behaves whose unlock
 * arrays are short or absent. Limits are tested on both sides: array ends, the 999999999 cap, the
 * ad interval and damaged values.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "data/SystemSaveData.h"
#include "engine/core/Log.h"

namespace {

using namespace std::chrono;

// Builds the instant from calendar parts without a time zone, since sys_days counts days of the
// system clock in UTC. The expected ids therefore hold on a machine in another zone too.
system_clock::time_point Utc(int y, unsigned m, unsigned d, int h, int minute = 0)
{
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{minute};
}

// A record as a new player has it. The fixed hour gives a known second ranking id, 1026122315.
SystemSaveData Fresh()
{
    SystemSaveData ssd;
    ssd.InitSystemSaveData(Utc(2026, 12, 23, 15));
    return ssd;
}

// The id reads as 1, the last three digits of the year, then month, day and hour in two digits.
// 2021-03-05 14:59 gives 1 021 03 05 14, so the minutes are dropped and two players starting in
// the same hour share it. 1999 gives 1 999, and with that as the highest possible prefix the
// number still fits a 32-bit int.
TEST(SystemSaveDataTest, RankingIdentityFromTheUtcHour)
{
    struct Case {
        system_clock::time_point when;
        int uuid2;
    };
    const Case cases[] = {
        {Utc(2021, 3, 5, 14, 59), 1021030514},
        {Utc(2000, 1, 1, 0), 1000010100},
        {Utc(2026, 12, 31, 23, 30), 1026123123},
        {Utc(1999, 7, 9, 5), 1999070905},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemSaveData::CalcNcmbUuid2(c.when), c.uuid2);
        SystemSaveData ssd;
        ssd.InitSystemSaveData(c.when);
        EXPECT_EQ(ssd.mNcmbUuid2, c.uuid2);
    }
}

// Every value set here differs from its default, so a field that init forgets to write shows up
// below.
TEST(SystemSaveDataTest, InitResetsEveryFieldToItsDefault)
{
    SystemSaveData ssd;
    // Dirty every field first, as a data reset of a played record would find it.
    ssd.mNcmbUuid1 = 77;
    ssd.mPenaltyLevel = 3;
    ssd.mLanguage = 2;
    ssd.mPlayerName = "knight";
    ssd.mTotalPlayTime = 500;
    ssd.mTotalPlayNum = 40;
    ssd.mBgmVolume = 10;
    ssd.mSeVolume = 20;
    ssd.mBestScore = 321;
    ssd.mSentScore = 300;
    ssd.mInputTypeIndex = 17;
    ssd.mFlashTime = 0;
    ssd.mFlashBrightness = 100;
    ssd.mSkinWeaponId = 5;
    ssd.mSkinArmorId = 6;
    ssd.mNewWeaponId = 7;
    ssd.mNewArmorId = 8;
    ssd.mCoinNum = 1000;
    ssd.mTotalCoinNum = 5000;
    ssd.mWeaponUnlockFlgArray = std::vector<bool>(37, true);
    // Longer than 37 on purpose. Other methods leave a long array as it is, so init must replace
    // the array and not merely resize or clear it.
    ssd.mArmorUnlockFlgArray = std::vector<bool>(50, true);
    ssd.mBgmIndex = 2;
    ssd.mBgmPlusNum = 3;
    ssd.mMagmaGuardNum = 10;
    ssd.mAdGuardNum = 2;
    ssd.mReviewRequestFlg = true;

    ssd.InitSystemSaveData(Utc(2021, 3, 5, 14));

    EXPECT_EQ(ssd.mNcmbUuid1, 0);
    EXPECT_EQ(ssd.mNcmbUuid2, 1021030514);
    EXPECT_EQ(ssd.mPenaltyLevel, 0);
    EXPECT_EQ(ssd.mLanguage, 0);
    EXPECT_EQ(ssd.mPlayerName, "");
    EXPECT_EQ(ssd.mTotalPlayTime, 0);
    EXPECT_EQ(ssd.mTotalPlayNum, 0);
    EXPECT_EQ(ssd.mBgmVolume, 50);
    EXPECT_EQ(ssd.mSeVolume, 50);
    EXPECT_EQ(ssd.mBestScore, 0);
    EXPECT_EQ(ssd.mSentScore, 0);
    EXPECT_EQ(ssd.mInputTypeIndex, 0);
    EXPECT_EQ(ssd.mFlashTime, 75);
    EXPECT_EQ(ssd.mFlashBrightness, 75);
    EXPECT_EQ(ssd.GetSkinWeaponId(), WeaponId::BRONZESWORD);
    EXPECT_EQ(ssd.GetSkinArmorId(), ArmorId::BRONZEARMOR);
    EXPECT_EQ(ssd.GetNewWeaponId(), WeaponId::ZERO);
    EXPECT_EQ(ssd.GetNewArmorId(), ArmorId::ZERO);
    EXPECT_EQ(ssd.mCoinNum, 0);
    EXPECT_EQ(ssd.mTotalCoinNum, 0);
    EXPECT_EQ(ssd.mBgmIndex, 0);
    EXPECT_EQ(ssd.mBgmPlusNum, 0);
    EXPECT_EQ(ssd.mMagmaGuardNum, 0);
    EXPECT_EQ(ssd.mAdGuardNum, 0);
    EXPECT_FALSE(ssd.mReviewRequestFlg);

    // A new player owns exactly the bronze sword and armour, in fresh arrays of 37.
    std::vector<bool> expected(37, false);
    expected[1] = true;
    EXPECT_EQ(ssd.mWeaponUnlockFlgArray, expected);
    EXPECT_EQ(ssd.mArmorUnlockFlgArray, expected);
    EXPECT_EQ(ssd.CalcHasWeaponNum(), 1);
    EXPECT_EQ(ssd.CalcHasArmorNum(), 1);
    EXPECT_TRUE(ssd.IsUnlockWeapon(WeaponId::BRONZESWORD));
    EXPECT_FALSE(ssd.IsUnlockWeapon(WeaponId::LONGSPEAR));
    EXPECT_TRUE(ssd.IsUnlockArmor(ArmorId::BRONZEARMOR));
    EXPECT_FALSE(ssd.IsUnlockArmor(ArmorId::PLAINCLOTH));
}

// The arrays are optional and may have another length than the current item list. Methods that use
// them first bring them to at least 37 entries, which means that even a query such as
// IsUnlockWeapon can change the record.
TEST(SystemSaveDataTest, FlagArraysFromOlderFilesAreBroughtToSize)
{
    // A file with 20 weapon flags: entries kept, 20..36 added as locked.
    SystemSaveData ssd;
    std::vector<bool> old(20, false);
    old[0] = true;  // entry 0 never counts
    old[1] = true;
    old[7] = true;
    old[19] = true;
    ssd.mWeaponUnlockFlgArray = old;
    // This call does the growing, so it has to come before the size check below.
    EXPECT_FALSE(ssd.IsUnlockWeapon(WeaponId::FIREROD));  // entry 21: added, locked
    ASSERT_EQ(ssd.mWeaponUnlockFlgArray->size(), 37u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ((*ssd.mWeaponUnlockFlgArray)[i], old[i]) << i;
    }
    for (size_t i = 20; i < 37; ++i) {
        EXPECT_FALSE((*ssd.mWeaponUnlockFlgArray)[i]) << i;
    }
    // Entries 1, 7 and 19 count; entry 0 is set as well but is left out, giving 3 and not 4.
    EXPECT_EQ(ssd.CalcHasWeaponNum(), 3);

    // No array at all: every method sees 37 locked entries.
    SystemSaveData none;
    EXPECT_EQ(none.CalcHasArmorNum(), 0);
    ASSERT_TRUE(none.mArmorUnlockFlgArray.has_value());
    EXPECT_EQ(none.mArmorUnlockFlgArray->size(), 37u);

    // A longer array stays as it is; entries beyond 36 never count.
    SystemSaveData longer;
    longer.mArmorUnlockFlgArray = std::vector<bool>(40, true);
    // Of 40 set flags, 1 to 36 count: entry 0 is skipped and 37 to 39 lie past the last item.
    EXPECT_EQ(longer.CalcHasArmorNum(), 36);
    EXPECT_EQ(longer.mArmorUnlockFlgArray->size(), 40u);

    // Setting a flag on a short array grows it first.
    SystemSaveData shortSet;
    shortSet.mWeaponUnlockFlgArray = std::vector<bool>(3, false);
    // DUCK is 36, the last valid index, so writing it into an array of 3 would run past the end
    // without the growth.
    shortSet.SetWeaponUnlockFlg(WeaponId::DUCK, true);
    EXPECT_EQ(shortSet.mWeaponUnlockFlgArray->size(), 37u);
    EXPECT_TRUE(shortSet.IsUnlockWeapon(WeaponId::DUCK));
    EXPECT_EQ(shortSet.CalcHasWeaponNum(), 1);
}

// The two bad ids sit just past either end, 37 and -1. A refused write must neither grow the array
// nor change a flag, so the counts stay at the one bronze item.
TEST(SystemSaveDataTest, UnlockIdOutsideTheArrayIsRefusedAndLogged)
{
    engine::Log::SetConsole(false);
    engine::Log::ClearRecent();
    SystemSaveData ssd = Fresh();
    ssd.SetWeaponUnlockFlg(static_cast<WeaponId::ID>(37), true);
    ssd.SetArmorUnlockFlg(static_cast<ArmorId::ID>(-1), true);
    EXPECT_FALSE(ssd.IsUnlockWeapon(static_cast<WeaponId::ID>(37)));
    EXPECT_EQ(ssd.mWeaponUnlockFlgArray->size(), 37u);
    EXPECT_EQ(ssd.CalcHasWeaponNum(), 1);
    EXPECT_EQ(ssd.CalcHasArmorNum(), 1);
    EXPECT_NE(engine::Log::Recent(3).find("out of range"), std::string::npos);
    // The log is shared by the whole process, so the console is switched back on for later tests.
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this line.
    engine::Log::SetConsole(true);
}

// Unlike the coins, which stay at the cap, the run counter goes back to 0 after 999999999.
TEST(SystemSaveDataTest, RunCounterWrapsPastTheCap)
{
    const std::pair<int, int> cases[] = {{0, 1}, {41, 42}, {999999998, 999999999}, {999999999, 0}};
    for (const auto& [before, after] : cases) {
        SystemSaveData ssd = Fresh();
        ssd.mTotalPlayNum = before;
        ssd.AddTotalPlayNum();
        EXPECT_EQ(ssd.mTotalPlayNum, after) << before;
    }
}

// The interval is 3 runs plus one for each guard, and an ad is due when the run count is a
// multiple of it. With 2 guards and 9 runs, 9 % 5 is 4, so 1 run is left. On a due run the rest is
// the whole next interval, not 0.
TEST(SystemSaveDataTest, InterstitialCadence)
{
    struct Case {
        int guards;
        int plays;
        bool due;
        int rest;
    };
    const Case cases[] = {
        {0, 0, true, 3}, {0, 1, false, 2}, {0, 2, false, 1}, {0, 3, true, 3}, {0, 7, false, 2},
        {1, 4, true, 4}, {1, 5, false, 3}, {2, 5, true, 5}, {2, 9, false, 1}, {2, 10, true, 5},
    };
    for (const auto& c : cases) {
        SystemSaveData ssd = Fresh();
        ssd.mAdGuardNum = c.guards;
        ssd.mTotalPlayNum = c.plays;
        EXPECT_EQ(ssd.IsShowAdPlayNum(), c.due) << c.guards << "/" << c.plays;
        EXPECT_EQ(ssd.CalcRestPlayNumForAd(), c.rest) << c.guards << "/" << c.plays;
    }
}

// A new guard count changes the interval, so the run count is rounded down to a multiple of the
// new one. 7 runs with 1 guard become 4, and 3 runs with 2 guards become 0. Without this, the old
// count could fall shortly before the next multiple and the player would get an ad soon after
// buying.
TEST(SystemSaveDataTest, BuyingAnAdGuardStartsAFullNewInterval)
{
    struct Case {
        int plays;
        int guards;
        int playsAfter;
    };
    const Case cases[] = {{7, 1, 4}, {9, 2, 5}, {8, 1, 8}, {3, 2, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        SystemSaveData ssd = Fresh();
        ssd.mTotalPlayNum = c.plays;
        ssd.SetAdGuardNum(c.guards);
        EXPECT_EQ(ssd.mAdGuardNum, c.guards);
        EXPECT_EQ(ssd.mTotalPlayNum, c.playsAfter) << c.plays << " runs, " << c.guards << " guards";
        EXPECT_EQ(ssd.CalcRestPlayNumForAd(), 3 + c.guards) << "a full interval remains";
    }
}

TEST(SystemSaveDataTest, DamagedCountersNeitherCrashNorLeaveTheRange)
{
    // A hand-edited file could hold any int; the interval must never reach zero.
    for (int guards : {-3, -10}) {
        SystemSaveData ssd = Fresh();
        ssd.mAdGuardNum = guards;
        ssd.mTotalPlayNum = 5;
        EXPECT_TRUE(ssd.IsShowAdPlayNum());
        EXPECT_EQ(ssd.CalcRestPlayNumForAd(), 1);
    }
    SystemSaveData negative = Fresh();
    negative.mTotalPlayNum = -4;
    // In C++ -4 % 3 is -1, and a plain subtraction would give a rest of 4, more than the interval.
    // The expected 1 is the distance from -4 up to the multiple -3.
    EXPECT_EQ(negative.CalcRestPlayNumForAd(), 1);
    negative.SetAdGuardNum(0);
    EXPECT_EQ(negative.mTotalPlayNum % 3, 0);
}

// The purse and the lifetime total have separate caps. Adding 20 to 999999995 stops the purse at
// 999999999, while the total still takes the full 20 and goes from 505 to 525.
TEST(SystemSaveDataTest, CoinsAreCappedEachOnItsOwn)
{
    SystemSaveData ssd = Fresh();
    ssd.mCoinNum = 999999990;
    ssd.mTotalCoinNum = 500;
    ssd.AddCoin(5);
    EXPECT_EQ(ssd.mCoinNum, 999999995);
    EXPECT_EQ(ssd.mTotalCoinNum, 505);
    ssd.AddCoin(20);
    EXPECT_EQ(ssd.mCoinNum, 999999999);
    EXPECT_EQ(ssd.mTotalCoinNum, 525);
    ssd.mTotalCoinNum = 999999998;
    ssd.AddCoin(2147483647);  // would overflow int without the wide sum
    EXPECT_EQ(ssd.mCoinNum, 999999999);
    EXPECT_EQ(ssd.mTotalCoinNum, 999999999);
}

// A spend larger than the purse returns false and takes nothing; spending the exact amount is
// allowed and leaves 0.
TEST(SystemSaveDataTest, SpendingCoins)
{
    struct Case {
        int have;
        int spend;
        bool ok;
        int left;
    };
    const Case cases[] = {{99, 100, false, 99}, {100, 100, true, 0}, {250, 25, true, 225}, {0, 0, true, 0}};
    for (const auto& c : cases) {
        SystemSaveData ssd = Fresh();
        ssd.mCoinNum = c.have;
        EXPECT_EQ(ssd.UseCoin(c.spend), c.ok) << c.have << " - " << c.spend;
        EXPECT_EQ(ssd.mCoinNum, c.left);
    }
}

// The return value tells whether a new record was set, so equalling the best score gives false.
TEST(SystemSaveDataTest, BestScoreOnlyRises)
{
    SystemSaveData ssd = Fresh();
    EXPECT_TRUE(ssd.UpdateBestScore(34));
    EXPECT_EQ(ssd.mBestScore, 34);
    EXPECT_FALSE(ssd.UpdateBestScore(34));
    EXPECT_FALSE(ssd.UpdateBestScore(12));
    EXPECT_EQ(ssd.mBestScore, 34);
    EXPECT_TRUE(ssd.UpdateBestScore(35));
}

TEST(SystemSaveDataTest, OwnRankingRowNeedsBothIds)
{
    SystemSaveData ssd = Fresh();
    // Init leaves the first id at 0, so the test gives it a value before comparing pairs.
    ssd.mNcmbUuid1 = 12345;
    const int own2 = ssd.mNcmbUuid2;
    EXPECT_TRUE(ssd.CheckUuid(12345, own2));
    EXPECT_FALSE(ssd.CheckUuid(12345, own2 + 1));
    EXPECT_FALSE(ssd.CheckUuid(12346, own2));
}

// The record holds the ids as plain ints, so the numbers behind the enum names are part of the
// saved data: renumbering them would change which skin an existing record means.
TEST(SystemSaveDataTest, SkinAccessorsStoreTheIds)
{
    SystemSaveData ssd = Fresh();
    ssd.SetSkinWeaponId(WeaponId::DUCK);
    ssd.SetSkinArmorId(ArmorId::AFRO);
    ssd.SetNewWeaponId(WeaponId::CARD);
    ssd.SetNewArmorId(ArmorId::TARAKO);
    EXPECT_EQ(ssd.mSkinWeaponId, 36);
    EXPECT_EQ(ssd.mSkinArmorId, 35);
    EXPECT_EQ(ssd.GetNewWeaponId(), WeaponId::CARD);
    EXPECT_EQ(ssd.GetNewArmorId(), ArmorId::TARAKO);
}

// Choices 0 to 3 have their own track; an index outside that range, on either side, falls back to
// the first one.
TEST(SystemSaveDataTest, RunMusicFromTheShopChoice)
{
    const std::pair<int, SoundId::ID> cases[] = {
        {0, SoundId::BGM_BATTLE},  {1, SoundId::BGM_BATTLE2}, {2, SoundId::BGM_BATTLE3},
        {3, SoundId::BGM_BATTLE4}, {4, SoundId::BGM_BATTLE},  {-1, SoundId::BGM_BATTLE},
    };
    for (const auto& [index, bgm] : cases) {
        SystemSaveData ssd = Fresh();
        ssd.mBgmIndex = index;
        EXPECT_EQ(ssd.GetBgmId(), bgm) << index;
    }
}

} // namespace
