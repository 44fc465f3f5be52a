/*
 * Checks the monster catalogue, the death texts and the two placement rules, and at the end which
 * floors run leftward. The expected answers are written out here as tables and plain lists, and
 * the static functions are called directly with no scene or fixture. Values outside the catalogue
 * are passed in on purpose, because each lookup has a defined fallback. The neighbour rule is
 * tested twice: every pair against a second formulation of it, and a few pairs against literal
 * answers.
 */
#include <gtest/gtest.h>

#include <set>

#include "world/GameCalcUtil.h"
#include "world/MonsterId.h"

namespace {

using M = MonsterId;

// One expected catalogue row. The value is a plain int so that numbers outside the enum's names
// can be listed and cast in the test.
struct MonsterRowCase {
    int value;
    const char* eng;
    const char* jpn;
    int pic;
    int interval;
    bool coin;
};

// The catalogue as the game's tables define it, plus values outside it.
const MonsterRowCase kRows[] = {
    {0, "???", "???", 0, 1, false},
    {1, "Magma", "マグマ", 7, 2, true},
    {2, "Coin", "コイン", 17, 1, true},
    {3, "Coin effect", "コインエフェクト", 17, 1, true},
    {4, "Unknown", "正体不明", 6, 1, true},
    {5, "Side needle", "壁針", 9, 1, false},
    {6, "Floor needle", "床針", 9, 4, false},
    {7, "Ceiling needle", "天井針", 9, 5, false},
    {8, "Slime", "スライム", 2, 1, true},
    {9, "Plant", "葉っぱ", 50, 1, true},
    {10, "Flame", "フレイム", 47, 6, true},
    {11, "Cactus", "サボティ", 41, 2, true},
    {12, "Mush", "キノッピ", 25, 7, true},
    {13, "Bat", "バット", 38, 3, true},
    {14, "Moler", "モグタン", 19, 9, true},
    {15, "Ghost", "ゴースト", 15, 4, true},
    {16, "Gloom", "グルーム", 44, 7, true},
    {17, "Mud eye", "マッドアイ", 30, 7, true},
    {18, "Man eater", "マンイーター", 50, 5, true},
    {19, "Drill slime", "ドリルスライム", 57, 6, true},
    {20, "Jelly", "ジェリー", 76, 3, true},
    {21, "Mimic", "ミミック", 95, 5, true},
    {22, "Copter", "コプター", 114, 4, true},
    {23, "???", "???", 0, 1, true},   // NUM
    {-1, "???", "???", 0, 1, true},
    {99, "???", "???", 0, 1, true},
};

TEST(MonsterIdTest, CatalogueRowsAndDefaultsOutsideTable)
{
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.value);
        const auto id = static_cast<M::ID>(row.value);
        EXPECT_EQ(M::GetName(id, true), row.eng);
        EXPECT_EQ(M::GetName(id, false), row.jpn);
        EXPECT_EQ(M::GetBasePicIndex(id), row.pic);
        EXPECT_EQ(M::GetActionInterval(id), row.interval);
        EXPECT_EQ(M::IsAbleChangeCoin(id), row.coin);
    }
}

TEST(MonsterIdTest, DeathTexts)
{
    struct Case {
        M::ID id;
        const char* eng;
        const char* jpn;
    };
    // The three needles share one English text but have a Japanese text each. Ids without a text
    // of their own, values outside the table included, fall back to the general one.
    const Case cases[] = {
        {M::MAGMA, "Burned by magma", "マグマで焼けた"},
        {M::NEEDLE_SIDE, "Skewering with a needle", "壁の針に突っ込んだ"},
        {M::NEEDLE_UP, "Skewering with a needle", "床の針を踏んだ"},
        {M::NEEDLE_DOWN, "Skewering with a needle", "天井の針で串刺しになった"},
        {M::FLAME, "Flame surprise", "フレイムの不意打ちを受けた"},
        {M::CACTUS, "Cactus needle", "サボティのトゲが刺さった"},
        {M::MUSH, "Mushroom spore", "キノッピの胞子で苦しくなった"},
        {M::BAT, "Bat clash", "バットが顔面にぶつかった"},
        {M::MOLER, "Mole horn", "モグタンのツノが刺さった"},
        {M::GHOST, "Ghost surprise", "ゴーストにビックリした"},
        {M::GLOOM, "Gloom darkness", "グルームの闇に呑まれた"},
        {M::MUDEYE, "Mud eye collision", "マッドアイにつまづいた"},
        {M::MANEATER, "Man eater tooth", "マンイーターに噛まれた"},
        {M::DRILLSLIME, "Slime drill", "スライムドリルに貫かれた"},
        {M::JELLY, "Jelly needle", "ジェリーの針に飛び込んだ"},
        {M::MIMIC, "Mimic panic", "ミミックに腰を抜かした"},
        {M::COPTER, "Copter clash", "コプターとごっつん"},
        {M::ZERO, "Damage", "やられた"},
        {M::COIN, "Damage", "やられた"},
        {M::COIN_EFFECT, "Damage", "やられた"},
        {M::UNKNOWN, "Damage", "やられた"},
        {M::SLIME, "Damage", "やられた"},
        {M::PLANT, "Damage", "やられた"},
        {M::NUM, "Damage", "やられた"},
        {static_cast<M::ID>(-5), "Damage", "やられた"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(M::GetDeathStr(c.id, true), c.eng);
        EXPECT_EQ(M::GetDeathStr(c.id, false), c.jpn);
    }
}

// The neighbour rule written out as plain lists, checked against every pair of values.
bool ExpectedPutNear(M::ID id, M::ID prev)
{
    const std::set<M::ID> neverTwice = {M::NEEDLE_UP, M::NEEDLE_DOWN, M::MUSH, M::BAT,
                                        M::GLOOM, M::MIMIC, M::COPTER};
    // Has to come before the branches on prev. None of them refuses a repeat: a copter after a
    // copter, for example, would pass the copter branch, which bars only the cactus.
    if (id == prev && neverTwice.count(id) != 0) {
        return false;
    }
    if (prev == M::NEEDLE_UP) {
        const std::set<M::ID> refused = {M::NEEDLE_DOWN, M::FLAME, M::CACTUS, M::BAT, M::MOLER,
                                         M::GHOST, M::MANEATER, M::MIMIC, M::COPTER};
        return refused.count(id) == 0;
    }
    if (prev == M::COPTER) {
        return id != M::CACTUS;
    }
    if (prev == M::NEEDLE_DOWN) {
        return id != M::NEEDLE_UP && id != M::MOLER && id != M::MIMIC;
    }
    // Only this order is barred; a bat after a copter was already allowed by the copter branch
    // above.
    return !(prev == M::BAT && id == M::COPTER);
}

TEST(MonsterIdTest, PutNearMatchesNeighbourRuleForEveryPair)
{
    // Runs from -1 to 24 on both sides, 26 * 26 = 676 pairs, so values just outside the catalogue
    // are covered as either neighbour.
    for (int prev = -1; prev <= 24; ++prev) {
        for (int id = -1; id <= 24; ++id) {
            const auto a = static_cast<M::ID>(id);
            const auto b = static_cast<M::ID>(prev);
            EXPECT_EQ(M::IsAblePutNear(a, b), ExpectedPutNear(a, b)) << "id " << id << " after " << prev;
        }
    }
}

TEST(MonsterIdTest, PutNearNamedPairs)
{
    struct Case {
        M::ID id;
        M::ID prev;
        bool allowed;
    };
    // Literal answers, independent of ExpectedPutNear, so a mistake made alike in both versions of
    // the rule would still show. The bat and copter pairs fix the direction of the rule.
    const Case cases[] = {
        {M::BAT, M::BAT, false},          {M::COPTER, M::BAT, false},
        {M::BAT, M::COPTER, true},        {M::SLIME, M::SLIME, true},
        {M::COPTER, M::NEEDLE_DOWN, true}, {M::COPTER, M::NEEDLE_UP, false},
        {M::CACTUS, M::COPTER, false},    {M::MIMIC, M::NEEDLE_DOWN, false},
        {M::JELLY, M::NEEDLE_UP, true},   {M::NEEDLE_SIDE, M::NEEDLE_UP, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(M::IsAblePutNear(c.id, c.prev), c.allowed) << c.id << " after " << c.prev;
    }
}

TEST(MonsterIdTest, PutPositionRefusesLowMonstersOnlyOnStepEight)
{
    const std::set<M::ID> notOnEight = {M::NEEDLE_DOWN, M::BAT, M::JELLY, M::COPTER};
    for (int id = 0; id < M::NUM; ++id) {
        for (int step = 0; step <= 9; ++step) {
            // Step 8 is the last drawn step, directly before the wall needle. On every other step
            // each id in the catalogue is accepted.
            const bool expected = !(step == 8 && notOnEight.count(static_cast<M::ID>(id)) != 0);
            EXPECT_EQ(M::IsAblePutPosition(static_cast<M::ID>(id), step), expected) << id << " on " << step;
        }
    }
    // Two fixed answers beside the computed ones: the same monster is refused on step 8 and
    // accepted one step earlier.
    EXPECT_FALSE(M::IsAblePutPosition(M::JELLY, 8));
    EXPECT_TRUE(M::IsAblePutPosition(M::JELLY, 7));
}

TEST(GameCalcUtilTest, EvenFloorsWalkLeft)
{
    // Negative floors matter because the first ring reaches below 0. In C++ -1 % 2 is -1, so an
    // odd test written as == 1 would take floor -1 for even.
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, true}, {31, false}, {-1, false}, {-2, true}};
    for (const auto& [floor, left] : cases) {
        EXPECT_EQ(GameCalcUtil::IsLeftDirFloor(floor), left) << floor;
    }
}

} // namespace
