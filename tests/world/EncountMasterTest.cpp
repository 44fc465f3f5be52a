#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "world/EncountMaster.h"
#include "world/RandomManager.h"

namespace {

using M = MonsterId;

struct RowCase {
    int row;
    int option;
    M::ID slots[4];
};

// Every row decoded by hand: option digit and the four slot monsters.
const RowCase kRows[] = {
    {0, 0, {MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO}},
    {1, 0, {MonsterId::PLANT, MonsterId::SLIME, MonsterId::PLANT, MonsterId::ZERO}},
    {2, 0, {MonsterId::NEEDLE_DOWN, MonsterId::PLANT, MonsterId::SLIME, MonsterId::ZERO}},
    {3, 0, {MonsterId::PLANT, MonsterId::NEEDLE_UP, MonsterId::SLIME, MonsterId::NEEDLE_DOWN}},
    {4, 0, {MonsterId::NEEDLE_DOWN, MonsterId::MUDEYE, MonsterId::PLANT, MonsterId::PLANT}},
    {5, 0, {MonsterId::PLANT, MonsterId::MUDEYE, MonsterId::BAT, MonsterId::NEEDLE_UP}},
    {6, 0, {MonsterId::NEEDLE_UP, MonsterId::BAT, MonsterId::NEEDLE_DOWN, MonsterId::ZERO}},
    {7, 0, {MonsterId::PLANT, MonsterId::GHOST, MonsterId::SLIME, MonsterId::NEEDLE_DOWN}},
    {8, 0, {MonsterId::GHOST, MonsterId::BAT, MonsterId::PLANT, MonsterId::GHOST}},
    {9, 0, {MonsterId::CACTUS, MonsterId::PLANT, MonsterId::PLANT, MonsterId::CACTUS}},
    {10, 0, {MonsterId::CACTUS, MonsterId::NEEDLE_UP, MonsterId::NEEDLE_DOWN, MonsterId::ZERO}},
    {11, 0, {MonsterId::PLANT, MonsterId::FLAME, MonsterId::GHOST, MonsterId::PLANT}},
    {12, 0, {MonsterId::BAT, MonsterId::FLAME, MonsterId::BAT, MonsterId::NEEDLE_UP}},
    {13, 0, {MonsterId::MOLER, MonsterId::NEEDLE_UP, MonsterId::PLANT, MonsterId::NEEDLE_UP}},
    {14, 0, {MonsterId::CACTUS, MonsterId::MOLER, MonsterId::PLANT, MonsterId::ZERO}},
    {15, 0, {MonsterId::MUSH, MonsterId::PLANT, MonsterId::PLANT, MonsterId::CACTUS}},
    {16, 0, {MonsterId::MUSH, MonsterId::BAT, MonsterId::PLANT, MonsterId::BAT}},
    {17, 0, {MonsterId::PLANT, MonsterId::DRILLSLIME, MonsterId::MUSH, MonsterId::PLANT}},
    {18, 0, {MonsterId::NEEDLE_DOWN, MonsterId::DRILLSLIME, MonsterId::PLANT, MonsterId::SLIME}},
    {19, 0, {MonsterId::PLANT, MonsterId::DRILLSLIME, MonsterId::GLOOM, MonsterId::PLANT}},
    {20, 0, {MonsterId::GHOST, MonsterId::GLOOM, MonsterId::PLANT, MonsterId::GHOST}},
    {21, 0, {MonsterId::MANEATER, MonsterId::PLANT, MonsterId::PLANT, MonsterId::PLANT}},
    {22, 0, {MonsterId::NEEDLE_DOWN, MonsterId::MANEATER, MonsterId::PLANT, MonsterId::MUDEYE}},
    {23, 0, {MonsterId::PLANT, MonsterId::JELLY, MonsterId::DRILLSLIME, MonsterId::BAT}},
    {24, 0, {MonsterId::PLANT, MonsterId::CACTUS, MonsterId::JELLY, MonsterId::MUSH}},
    {25, 0, {MonsterId::FLAME, MonsterId::GLOOM, MonsterId::JELLY, MonsterId::GHOST}},
    {26, 0, {MonsterId::NEEDLE_UP, MonsterId::MOLER, MonsterId::COPTER, MonsterId::PLANT}},
    {27, 0, {MonsterId::PLANT, MonsterId::COPTER, MonsterId::MUDEYE, MonsterId::PLANT}},
    {28, 0, {MonsterId::NEEDLE_DOWN, MonsterId::CACTUS, MonsterId::COPTER, MonsterId::ZERO}},
    {29, 0, {MonsterId::DRILLSLIME, MonsterId::COPTER, MonsterId::JELLY, MonsterId::PLANT}},
    {30, 0, {MonsterId::NEEDLE_DOWN, MonsterId::MOLER, MonsterId::MIMIC, MonsterId::GHOST}},
    {31, 3, {MonsterId::FLAME, MonsterId::FLAME, MonsterId::FLAME, MonsterId::FLAME}},
    {32, 3, {MonsterId::MOLER, MonsterId::MOLER, MonsterId::MOLER, MonsterId::MOLER}},
    {33, 3, {MonsterId::GHOST, MonsterId::GHOST, MonsterId::GHOST, MonsterId::GHOST}},
    {34, 3, {MonsterId::MUDEYE, MonsterId::MUDEYE, MonsterId::MUDEYE, MonsterId::MUDEYE}},
    {35, 3, {MonsterId::MANEATER, MonsterId::MANEATER, MonsterId::MANEATER, MonsterId::MANEATER}},
    {36, 3, {MonsterId::NEEDLE_DOWN, MonsterId::MOLER, MonsterId::MOLER, MonsterId::NEEDLE_DOWN}},
    {37, 9, {MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO}},
    {38, 9, {MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO}},
    {39, 2, {MonsterId::BAT, MonsterId::GHOST, MonsterId::FLAME, MonsterId::GLOOM}},
    {40, 3, {MonsterId::MUDEYE, MonsterId::CACTUS, MonsterId::MANEATER, MonsterId::MANEATER}},
    {41, 3, {MonsterId::MOLER, MonsterId::FLAME, MonsterId::DRILLSLIME, MonsterId::SLIME}},
    {42, 3, {MonsterId::MANEATER, MonsterId::GLOOM, MonsterId::DRILLSLIME, MonsterId::SLIME}},
    {43, 3, {MonsterId::DRILLSLIME, MonsterId::MUSH, MonsterId::CACTUS, MonsterId::MIMIC}},
    {44, 3, {MonsterId::GHOST, MonsterId::BAT, MonsterId::NEEDLE_UP, MonsterId::BAT}},
    {45, 3, {MonsterId::MOLER, MonsterId::NEEDLE_DOWN, MonsterId::DRILLSLIME, MonsterId::NEEDLE_UP}},
    {46, 1, {MonsterId::BAT, MonsterId::GLOOM, MonsterId::MUSH, MonsterId::ZERO}},
    {47, 1, {MonsterId::MUDEYE, MonsterId::GHOST, MonsterId::DRILLSLIME, MonsterId::ZERO}},
    {48, 1, {MonsterId::FLAME, MonsterId::MANEATER, MonsterId::MUSH, MonsterId::ZERO}},
    {49, 1, {MonsterId::BAT, MonsterId::MUSH, MonsterId::GLOOM, MonsterId::CACTUS}},
    {50, 0, {MonsterId::NEEDLE_DOWN, MonsterId::BAT, MonsterId::COPTER, MonsterId::MIMIC}},
    {51, 0, {MonsterId::JELLY, MonsterId::DRILLSLIME, MonsterId::MANEATER, MonsterId::MOLER}},
    {52, 3, {MonsterId::GHOST, MonsterId::FLAME, MonsterId::BAT, MonsterId::MIMIC}},
    {53, 3, {MonsterId::NEEDLE_UP, MonsterId::NEEDLE_DOWN, MonsterId::COPTER, MonsterId::MIMIC}},
    {54, 0, {MonsterId::JELLY, MonsterId::GLOOM, MonsterId::ZERO, MonsterId::MIMIC}},
};

// A fixed seed makes the statistical checks below the same on every run.
class EncountMasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RandomManager::SetSeedOption(20261223);
        RandomManager::ResetInstance();
    }
    void TearDown() override
    {
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
    }

    // Puts a hand-made row into the cache as if the floor had just been decoded.
    static void ForceRow(int floor, int option, M::ID s1, M::ID s2, M::ID s3, M::ID s4)
    {
        EncountMaster::msCacheFloor = floor;
        EncountMaster::msCacheOptionIdx = option;
        EncountMaster::msCacheMonsterArray[0] = s1;
        EncountMaster::msCacheMonsterArray[1] = s2;
        EncountMaster::msCacheMonsterArray[2] = s3;
        EncountMaster::msCacheMonsterArray[3] = s4;
    }

    static std::map<M::ID, int> Draw(int floor, int count)
    {
        std::map<M::ID, int> hits;
        for (int i = 0; i < count; ++i) {
            ++hits[EncountMaster::LotteryMonster(floor)];
        }
        return hits;
    }
};

TEST_F(EncountMasterTest, EveryStoredRowDecodesToItsOptionAndSlots)
{
    ASSERT_EQ(std::size(kRows), static_cast<size_t>(EncountMaster::DATA_ARRAY_LENGTH));
    for (const auto& c : kRows) {
        SCOPED_TRACE(c.row);
        const int stored = EncountMaster::DATA_ARRAY[c.row];
        EXPECT_EQ(stored / 1000000000, 1) << "marker digit";
        EXPECT_EQ(EncountMaster::GetRowOption(stored), c.option);
        if (c.option == 9) {
            continue;  // slots of the random rows are never read
        }
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(EncountMaster::GetRowSlot(stored, slot), c.slots[slot]) << "slot " << slot + 1;
        }
    }
}

TEST_F(EncountMasterTest, FixedFloorsDrawOnlyTheirSlotsWithSlotWeights)
{
    EXPECT_EQ(Draw(0, 200), (std::map<M::ID, int>{{M::ZERO, 200}}));

    for (int floor = 1; floor <= 30; ++floor) {
        SCOPED_TRACE(floor);
        const auto& slots = kRows[floor].slots;
        const std::set<M::ID> allowed(std::begin(slots), std::end(slots));
        for (const auto& [id, n] : Draw(floor, 400)) {
            EXPECT_TRUE(allowed.count(id)) << "drew " << id;
        }
    }

    // Floor 3 holds four different monsters, so each slot's share is visible.
    const int n = 40000;
    const auto hits = Draw(3, n);
    const std::pair<M::ID, double> shares[] = {
        {M::PLANT, 0.4}, {M::NEEDLE_UP, 0.3}, {M::SLIME, 0.2}, {M::NEEDLE_DOWN, 0.1}};
    for (const auto& [id, share] : shares) {
        const double seen = hits.count(id) ? hits.at(id) / static_cast<double>(n) : 0.0;
        EXPECT_NEAR(seen, share, 0.015) << id;
    }
}

TEST_F(EncountMasterTest, OptionsBeforeTheSlotDraw)
{
    struct Case {
        int option;
        std::set<M::ID> extra;  // what the option may give instead of a slot
        double extraShare;
    };
    const Case cases[] = {
        {0, {}, 0.0},
        {1, {M::NEEDLE_DOWN, M::NEEDLE_UP, M::PLANT}, 0.2},
        {2, {M::ZERO}, 0.05},
        {3, {M::ZERO}, 0.1},
        {4, {}, 0.0},
        {8, {}, 0.0},
    };
    const int n = 40000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ForceRow(500, c.option, M::MUDEYE, M::MUDEYE, M::MUDEYE, M::MUDEYE);
        const auto hits = Draw(500, n);
        int extra = 0;
        for (const auto& [id, count] : hits) {
            if (id == M::MUDEYE) {
                continue;
            }
            EXPECT_TRUE(c.extra.count(id)) << "drew " << id;
            extra += count;
        }
        EXPECT_NEAR(extra / static_cast<double>(n), c.extraShare, 0.01);
        if (c.option == 1) {
            for (M::ID id : c.extra) {
                EXPECT_NEAR(hits.at(id) / static_cast<double>(n), 0.2 / 3, 0.01) << id;
            }
        }
    }
}

TEST_F(EncountMasterTest, RandomRowsIgnoreSlotsAndNeverGiveMimicOrPlant)
{
    for (int row : {37, 38}) {
        const int stored = EncountMaster::DATA_ARRAY[row];
        ForceRow(600 + row, EncountMaster::GetRowOption(stored), M::MIMIC, M::MIMIC, M::MIMIC, M::MIMIC);
        const auto hits = Draw(600 + row, 3000);
        const std::set<M::ID> pool(std::begin(EncountMaster::RANDOM_ENCOUNT_ARRAY),
                                   std::end(EncountMaster::RANDOM_ENCOUNT_ARRAY));
        EXPECT_EQ(hits.size(), pool.size()) << "every pool member appears";
        for (const auto& [id, count] : hits) {
            EXPECT_TRUE(pool.count(id)) << "drew " << id;
        }
        EXPECT_EQ(hits.count(M::MIMIC), 0u);
        EXPECT_EQ(hits.count(M::PLANT), 0u);
    }
}

TEST_F(EncountMasterTest, SameFloorReusesTheCachedRow)
{
    EncountMaster::LotteryMonster(40);
    EXPECT_EQ(EncountMaster::msCacheFloor, 40);

    // If the second call decoded again it would overwrite this hand-made row.
    ForceRow(40, 0, M::JELLY, M::JELLY, M::JELLY, M::JELLY);
    EXPECT_EQ(Draw(40, 50), (std::map<M::ID, int>{{M::JELLY, 50}}));

    // A different floor decodes afresh.
    EXPECT_NE(EncountMaster::LotteryMonster(7), M::JELLY);
    EXPECT_EQ(EncountMaster::msCacheFloor, 7);
}

TEST_F(EncountMasterTest, HighAndNegativeFloorsUseARandomRowFromTheRandomPart)
{
    std::set<int> rowsSeen;
    for (int floor : {31, 32, 100, 5000, -1, -42}) {
        for (int repeat = 0; repeat < 40; ++repeat) {
            EncountMaster::msCacheFloor = -999;
            EncountMaster::LotteryMonster(floor);
            // Find the row whose decoding the cache now holds.
            std::set<int> matches;
            for (int row = EncountMaster::RANDOM_START_FLOOR; row < EncountMaster::DATA_ARRAY_LENGTH; ++row) {
                const int stored = EncountMaster::DATA_ARRAY[row];
                bool same = EncountMaster::GetRowOption(stored) == EncountMaster::msCacheOptionIdx;
                for (int slot = 0; slot < 4; ++slot) {
                    same = same && EncountMaster::GetRowSlot(stored, slot) == EncountMaster::msCacheMonsterArray[slot];
                }
                if (same) {
                    matches.insert(row);
                }
            }
            ASSERT_FALSE(matches.empty()) << "floor " << floor << " decoded a row outside 31..54";
            rowsSeen.insert(*matches.begin());
        }
    }
    // 240 draws over 24 rows (37 and 38 are identical) should reach nearly all of them.
    EXPECT_GE(rowsSeen.size(), 20u);
}

TEST_F(EncountMasterTest, LotteryMonsterExIsUniformOverThePool)
{
    std::map<M::ID, int> hits;
    const int n = 30000;
    for (int i = 0; i < n; ++i) {
        ++hits[EncountMaster::LotteryMonsterEx()];
    }
    ASSERT_EQ(hits.size(), 15u);
    for (const auto& [id, count] : hits) {
        EXPECT_NEAR(count / static_cast<double>(n), 1.0 / 15, 0.01) << id;
    }
}

TEST_F(EncountMasterTest, MetRuleThresholds)
{
    const std::pair<M::ID, int> metAt[] = {
        {M::NEEDLE_SIDE, -9}, {M::NEEDLE_UP, 30}, {M::NEEDLE_DOWN, 20}, {M::SLIME, 10},
        {M::FLAME, 110},      {M::CACTUS, 90},    {M::MUSH, 150},       {M::BAT, 50},
        {M::MOLER, 130},      {M::GHOST, 70},     {M::GLOOM, 190},      {M::MUDEYE, 40},
        {M::MANEATER, 210},   {M::DRILLSLIME, 170}, {M::JELLY, 230},    {M::MIMIC, 300},
        {M::COPTER, 260},
    };
    for (const auto& [id, score] : metAt) {
        EXPECT_FALSE(EncountMaster::IsUnlockMonster(id, score - 1)) << id;
        EXPECT_TRUE(EncountMaster::IsUnlockMonster(id, score)) << id;
    }
    for (M::ID id : {M::ZERO, M::MAGMA, M::COIN, M::COIN_EFFECT, M::UNKNOWN, M::PLANT, M::NUM}) {
        EXPECT_TRUE(EncountMaster::IsUnlockMonster(id, -1000)) << id;
    }
    EXPECT_TRUE(EncountMaster::IsUnlockMonster(M::NEEDLE_SIDE, 0));
    EXPECT_FALSE(EncountMaster::IsUnlockMonster(M::SLIME, 0));

    // Each threshold is ten times the first floor whose row holds the monster.
    for (const auto& [id, score] : metAt) {
        if (id == M::NEEDLE_SIDE) {
            continue;
        }
        int firstFloor = -1;
        for (int floor = 1; floor < EncountMaster::RANDOM_START_FLOOR && firstFloor < 0; ++floor) {
            for (int slot = 0; slot < 4; ++slot) {
                if (EncountMaster::GetRowSlot(EncountMaster::DATA_ARRAY[floor], slot) == id) {
                    firstFloor = floor;
                }
            }
        }
        EXPECT_EQ(firstFloor * 10, score) << id;
    }
}

} // namespace
