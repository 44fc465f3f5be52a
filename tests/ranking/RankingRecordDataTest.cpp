/*
 * Checks how a ranking record packs a player's look into one decimal integer and reads it back. A
 * packed value is a leading 1, then two digits each for weapon, armor and monster, one for the
 * guard count and two for the input type, so 1051208307 reads as 1 05 12 08 3 07. Tables pin exact
 * values in both directions, a sweep covers each weapon and monster pair in range, and the other
 * tests cover defaults, negative input and bulk initialisation.
 */
#include <gtest/gtest.h>

#include "ranking/RankingRecordData.h"

namespace {

TEST(RankingRecordDataTest, FreshRecordDefaults)
{
    const RankingRecordData r;
    EXPECT_EQ(r.mUuid1, 0);
    EXPECT_EQ(r.mUuid2, 0);
    EXPECT_EQ(r.mRank, 0);
    EXPECT_EQ(r.mName, "");
    EXPECT_EQ(r.mScore, 0);
    EXPECT_EQ(r.mTime, 0);
    EXPECT_EQ(r.mCoin, 0);
    // The packed form of five zeros: the leading 1 keeps it at ten digits.
    EXPECT_EQ(r.mPlayerInfo, 1000000000);
    EXPECT_EQ(r.GetWeaponId(), 0);
    EXPECT_EQ(r.GetMagmaGuardNum(), 0);
}

struct PackCase {
    int weapon;
    int armor;
    int monster;
    int guards;
    int input;
    int32_t packed;
    // What unpacking gives back.
    int weaponOut;
    int armorOut;
    int monsterOut;
    int guardsOut;
    int inputOut;
};

const PackCase kPackCases[] = {
    {0, 0, 0, 0, 0, 1000000000, 0, 0, 0, 0, 0},
    {5, 12, 8, 3, 7, 1051208307, 5, 12, 8, 3, 7},
    {36, 36, 22, 9, 17, 1363622917, 36, 36, 22, 9, 17},
    {1, 1, 0, 12, 0, 1010100900, 1, 1, 0, 9, 0},     // 10 or more guards saturate at 9
    {1, 1, 0, 10, 0, 1010100900, 1, 1, 0, 9, 0},
    {37, 99, 23, 0, 99, 1379923099, 0, 0, 0, 0, 99},  // beyond the catalogues: read back as none
    {105, 203, 108, 1, 117, 1050308117, 5, 3, 8, 1, 17},  // only the last two digits are kept
};

TEST(RankingRecordDataTest, PackingAndUnpacking)
{
    for (const auto& c : kPackCases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(RankingRecordData::CreatePlayerInfo(c.weapon, c.armor, c.monster, c.guards, c.input), c.packed);
        RankingRecordData r;
        // Unpacking starts from the stored constant, not from the result of CreatePlayerInfo, so a
        // mistake made alike in both directions cannot cancel out.
        r.mPlayerInfo = c.packed;
        EXPECT_EQ(r.GetWeaponId(), c.weaponOut);
        EXPECT_EQ(r.GetArmorId(), c.armorOut);
        EXPECT_EQ(r.GetMonsterId(), c.monsterOut);
        EXPECT_EQ(r.GetMagmaGuardNum(), c.guardsOut);
        EXPECT_EQ(r.GetInputTypeIndex(), c.inputOut);
    }
}

TEST(RankingRecordDataTest, UnpackingStoredValues)
{
    struct Case {
        int32_t info;
        int weapon;
        int armor;
        int monster;
        int guards;
        int input;
    };
    // 1999999999 holds 99 in each id field, which reads back as 0, while guards 9 and input 99
    // come through unchanged. 1370000000 shows that 37 is the first weapon id read as none.
    const Case cases[] = {
        {1999999999, 0, 0, 0, 9, 99},
        {0, 0, 0, 0, 0, 0},  // an empty cache row
        {1363622917, 36, 36, 22, 9, 17},
        {1370000000, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        EXPECT_EQ(RankingRecordData::GetWeaponId(c.info), c.weapon);
        EXPECT_EQ(RankingRecordData::GetArmorId(c.info), c.armor);
        EXPECT_EQ(RankingRecordData::GetMonsterId(c.info), c.monster);
        EXPECT_EQ(RankingRecordData::GetMagmaGuardNum(c.info), c.guards);
        EXPECT_EQ(RankingRecordData::GetInputTypeIndex(c.info), c.input);
    }
}

TEST(RankingRecordDataTest, EveryInRangeLookRoundTrips)
{
    for (int weapon = 0; weapon <= 36; ++weapon) {
        for (int monster = 0; monster <= 22; ++monster) {
            // Armor, guards and input are derived from the loop counters, so they vary without
            // three more loops. Weapon 36 with monster 22 gives armor 274 % 37 = 15, guards 0 and
            // input 58 % 18 = 4, packed as 1361522004.
            const int armor = (weapon * 7 + monster) % 37;
            // Reaches 10 for monsters 10 and 21, which is why the check below caps the expected
            // count at 9.
            const int guards = monster % 11;
            const int input = (weapon + monster) % 18;
            const int32_t info = RankingRecordData::CreatePlayerInfo(weapon, armor, monster, guards, input);
            ASSERT_EQ(RankingRecordData::GetWeaponId(info), weapon);
            ASSERT_EQ(RankingRecordData::GetArmorId(info), armor);
            ASSERT_EQ(RankingRecordData::GetMonsterId(info), monster);
            ASSERT_EQ(RankingRecordData::GetMagmaGuardNum(info), std::min(guards, 9));
            ASSERT_EQ(RankingRecordData::GetInputTypeIndex(info), input);
        }
    }
}

TEST(RankingRecordDataTest, NegativeValuesDoNotSpillIntoOtherDigits)
{
    // A damaged record must still pack to ten digits with a leading 1.
    const int32_t info = RankingRecordData::CreatePlayerInfo(-1, -1, -1, -1, -1);
    EXPECT_GE(info, 1000000000);
    EXPECT_LE(info, 1999999999);
}

TEST(RankingRecordDataTest, InitOverwritesEveryField)
{
    RankingRecordData r;
    // The numbers all differ from each other and from the defaults, so a swapped or skipped
    // assignment shows up.
    r.InitRankingRecordData(11, 22, 3, "ナイト", 345, 120, 56, 1051208307);
    EXPECT_EQ(r.mUuid1, 11);
    EXPECT_EQ(r.mUuid2, 22);
    EXPECT_EQ(r.mRank, 3);
    EXPECT_EQ(r.mName, "ナイト");
    EXPECT_EQ(r.mScore, 345);
    EXPECT_EQ(r.mTime, 120);
    EXPECT_EQ(r.mCoin, 56);
    EXPECT_EQ(r.mPlayerInfo, 1051208307);
}

} // namespace
