// Monsters: what each kind is on each turn, hit points and damage, and the poses and moves their
// animation shows at chosen points of the action ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UnitFixture.h"
#include "engine/render/Image.h"
#include "layout/FloorLayout.h"
#include "text/UnitSpriteMaster.h"
#include "world/MonsterId.h"
#include "world/UnitMonster.h"

namespace {

using M = MonsterId;
using S = UnitMonster::STATE;
// Short names keep the turn table readable. In a run, light units are slashed through, heavy and
// guarding ones throw the hero back, a coin state pays when bumped, an attack kills and THROUGH
// can be walked into.
constexpr S L = UnitMonster::STAND_LIGHT;
constexpr S H = UnitMonster::STAND_HEAVY;
constexpr S G = UnitMonster::STAND_GUARD;
constexpr S C = UnitMonster::STAND_COIN;
constexpr S A = UnitMonster::ATTACK;
constexpr S T = UnitMonster::THROUGH;

class UnitMonsterTest : public UnitFixture {
protected:
    // InitMonster draws the starting turn at random, and hit points too for slimes, so a test that
    // needs a certain turn sets mActionTurn afterwards.
    UnitMonster* Make(MonsterId::ID id) {
        UnitMonster* unit = NN(FloorLayout::BuildMonster(root));
        unit->InitMonster(id);
        return unit;
    }
    // Runs one whole action in small steps, ending on ratio 0.
    static void PlayAction(UnitMonster* unit) {
        // Counting in integers makes the last ratio exactly 0. Slain units are removed there, and
        // a float counted down by 0.05 might miss it.
        for (int i = 20; i >= 0; --i) unit->SubUpdateObj(static_cast<float>(i) / 20.0f);
    }
    static engine::Node* Body(UnitMonster* unit) { return NN(unit->IMG_BODY)->GetNode(); }
    // The pose index counts from the kind's first picture, so this checks the sprite on screen and
    // not just the reported number.
    static bool ShowsPicture(UnitMonster* unit, int pose) {
        return unit->IMG_BODY->GetSprite() == UnitSpriteMaster::GetMonsterSprite(unit->mBasePicIndex + pose);
    }
};

TEST_F(UnitMonsterTest, EveryKindReportsItsStateOnEachTurnOfItsCycle) {
    struct Row {
        MonsterId::ID id;
        std::vector<S> turns;
    };
    // A row's index is the turn and its length is the cycle: the bat is passable on turn 0,
    // attacks on turn 1 and is heavy on turn 2.
    const Row rows[] = {
        {M::ZERO, {T}},
        {M::COIN, {T}},
        {M::COIN_EFFECT, {T}},
        {M::UNKNOWN, {T}},
        {M::MAGMA, {T, T}},
        {M::NEEDLE_SIDE, {A}},
        {M::NEEDLE_UP, {A, T, T, T}},
        {M::NEEDLE_DOWN, {A, T, T, T, T}},
        {M::SLIME, {H}},
        {M::PLANT, {L}},
        {M::FLAME, {L, L, T, T, T, A}},
        {M::CACTUS, {A, H}},
        {M::MUSH, {A, H, H, H, H, H, H}},
        {M::BAT, {T, A, H}},
        {M::MOLER, {A, H, T, T, T, A, T, T, T}},
        {M::GHOST, {A, L, T, T}},
        {M::GLOOM, {A, H, G, G, G, T, T}},
        {M::MUDEYE, {T, A, H, H, T, T, T}},
        {M::MANEATER, {L, L, L, L, A}},
        {M::DRILLSLIME, {H, T, A, H, H, H}},
        {M::JELLY, {H, A, L}},
        {M::MIMIC, {A, H, C, C, C}},
        {M::COPTER, {A, H, T, T}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(MonsterId::GetName(row.id, true));
        const int n = static_cast<int>(row.turns.size());
        ASSERT_EQ(MonsterId::GetActionInterval(row.id), n);
        // A live unit walks its whole cycle twice from wherever the draw put it, and wraps.
        UnitMonster* unit = Make(row.id);
        const int start = unit->GetActionTurn();
        ASSERT_GE(start, 0);
        ASSERT_LT(start, n);
        // Two cycles pass the wrap at least once from any start. A nine-turn kind starting at 7 is
        // read on turns 7, 8, 0, 1 and so on.
        for (int k = 0; k < 2 * n; ++k) {
            const int turn = (start + k) % n;
            EXPECT_EQ(unit->GetActionTurn(), turn);
            EXPECT_EQ(unit->GetState(), row.turns[static_cast<size_t>(turn)]) << "turn " << turn;
            unit->UpdateActionTurn();
        }
        // Turns outside the cycle count as passable, both one past the end and negative ones, and
        // so does an unknown kind below.
        EXPECT_EQ(UnitMonster::GetStateOf(row.id, n), T);
        EXPECT_EQ(UnitMonster::GetStateOf(row.id, -1), T);
    }
    EXPECT_EQ(UnitMonster::GetStateOf(static_cast<MonsterId::ID>(99), 0), T);
}

TEST_F(UnitMonsterTest, AnEmptyStepIsPassableAndDrawsNothing) {
    UnitMonster* unit = Make(M::PLANT);
    EXPECT_TRUE(Body(unit)->IsActiveSelf());
    // The unit was a visible plant before, so turning it into an empty step has to hide the body,
    // not merely leave it undrawn.
    unit->InitMonster(M::ZERO);
    EXPECT_EQ(unit->GetState(), T);
    EXPECT_FALSE(Body(unit)->IsActiveInHierarchy());
    unit->UpdateActionTurn();
    EXPECT_EQ(unit->GetActionTurn(), 0);
    PlayAction(unit);
    EXPECT_EQ(unit->GetMonsterId(), M::ZERO);
}

TEST_F(UnitMonsterTest, SlimesHaveOneToThreeHitPointsShownByTheirSize) {
    // Indexed directly by hit points; slot 0 stays unused.
    int seen[4] = {0, 0, 0, 0};
    UnitMonster* unit = Make(M::SLIME);
    // The expected split is about 180, 90 and 30. The fixture's fixed seed makes the counts the
    // same on each run.
    for (int i = 0; i < 300; ++i) {
        unit->InitMonster(M::SLIME);
        ASSERT_GE(unit->GetHp(), 1);
        ASSERT_LE(unit->GetHp(), 3);
        EXPECT_EQ(unit->GetPoseIndex(), unit->GetHp() - 1);
        EXPECT_TRUE(ShowsPicture(unit, unit->GetHp() - 1));
        ++seen[unit->GetHp()];
    }
    // 0.6 / 0.3 / 0.1: every size turns up, the small one most.
    EXPECT_GT(seen[1], seen[2]);
    EXPECT_GT(seen[2], seen[3]);
    EXPECT_GT(seen[3], 0);
    unit->InitMonster(M::COPTER);
    EXPECT_EQ(unit->GetHp(), 2);
    unit->InitMonster(M::PLANT);
    EXPECT_EQ(unit->GetHp(), 1);
}

TEST_F(UnitMonsterTest, DamageNeverDrivesHitPointsBelowZero) {
    UnitMonster* unit = Make(M::PLANT);
    // More damage than hit points stops at 0. The flag marks the unit as hit for the action that
    // follows.
    unit->AddDamage(5);
    EXPECT_EQ(unit->GetHp(), 0);
    EXPECT_TRUE(unit->mDamageFlg);
}

TEST_F(UnitMonsterTest, AHeavySlimeTakesThreeHitsAndBurstsOnTheLast) {
    // Three hit points come up in about one draw of ten, so the unit is initialised again until it
    // has them.
    UnitMonster* unit = Make(M::SLIME);
    while (unit->GetHp() != 3) unit->InitMonster(M::SLIME);
    for (int hit = 1; hit <= 2; ++hit) {
        EXPECT_EQ(unit->GetState(), H);
        unit->AddDamage(1);
        // Playing the action out clears the damage flag; left up, it would make the next action a
        // hit as well. The first pass leaves 2 hit points and pose 1, the second 1 and pose 0.
        PlayAction(unit);
        EXPECT_EQ(unit->GetMonsterId(), M::SLIME);
        EXPECT_EQ(unit->GetHp(), 3 - hit);
        EXPECT_EQ(unit->GetPoseIndex(), 2 - hit) << "shrinks to its hit points";
        EXPECT_FALSE(unit->mDamageFlg);
    }
    unit->AddDamage(1);
    // The last hit is stepped by hand because the slime must keep its kind while it bursts and
    // fades, and become an empty step only at ratio 0.
    unit->SubUpdateObj(1.0f);
    unit->SubUpdateObj(0.7f);
    EXPECT_EQ(unit->GetPoseIndex(), 3) << "bursting";
    unit->SubUpdateObj(0.4f);
    EXPECT_NEAR(unit->IMG_BODY->GetOpacity(), 1.0f / 3.0f, 1e-4f);
    EXPECT_EQ(unit->GetMonsterId(), M::SLIME);
    unit->SubUpdateObj(0.0f);
    EXPECT_EQ(unit->GetMonsterId(), M::ZERO);
    EXPECT_EQ(unit->GetState(), T);
}

TEST_F(UnitMonsterTest, ACopterHitOnceKeepsFlyingWithItsDamagedRotor) {
    UnitMonster* unit = Make(M::COPTER);
    unit->AddDamage(1);
    PlayAction(unit);
    EXPECT_EQ(unit->GetMonsterId(), M::COPTER);
    EXPECT_EQ(unit->GetHp(), 1);
    // SubUpdateObj does not advance turns, so a passable turn is chosen directly.
    unit->mActionTurn = 2;
    unit->SubUpdateObj(0.55f);  // rotor beat: 10r = 5.5 -> odd frame
    // Poses 2 and 3 stand in for the 0 and 1 that an unhurt copter shows in the case table below.
    EXPECT_EQ(unit->GetPoseIndex(), 3);
    unit->SubUpdateObj(0.3f);
    EXPECT_EQ(unit->GetPoseIndex(), 2);
    unit->AddDamage(1);
    unit->SubUpdateObj(0.8f);
    EXPECT_EQ(unit->GetPoseIndex(), 4) << "broken";
    unit->SubUpdateObj(0.0f);
    EXPECT_EQ(unit->GetMonsterId(), M::ZERO);
}

TEST_F(UnitMonsterTest, NeedlesWarnOnTheTurnBeforeTheyThrust) {
    UnitMonster* up = Make(M::NEEDLE_UP);
    EXPECT_FLOAT_EQ(NN(up->BODY_ROTATER)->GetLocalRotation(), 0.0f);
    // The thrust is on turn 0 of four, so turn 3 is the one that must end on the warning pose 1.
    for (int turn = 0; turn < 4; ++turn) {
        up->mActionTurn = turn;
        up->SubUpdateObj(0.0f);
        EXPECT_EQ(up->GetPoseIndex(), turn == 3 ? 1 : 0) << "turn " << turn;
    }
    up->mActionTurn = 0;
    up->SubUpdateObj(0.7f);
    EXPECT_EQ(up->GetPoseIndex(), 5) << "fully out mid-thrust";

    UnitMonster* side = Make(M::NEEDLE_SIDE);
    // All three needles are turned by BODY_ROTATER: up is 0, side -90 and down 180 degrees.
    EXPECT_FLOAT_EQ(side->BODY_ROTATER->GetLocalRotation(), -90.0f);
    side->SubUpdateObj(0.7f);
    EXPECT_EQ(side->GetPoseIndex(), 5);
    // The side needle attacks on each turn, so the next thrust is always due and it ends on the
    // warning pose.
    side->SubUpdateObj(0.0f);
    EXPECT_EQ(side->GetPoseIndex(), 1) << "the side needle rests half out";
    EXPECT_FLOAT_EQ(Make(M::NEEDLE_DOWN)->BODY_ROTATER->GetLocalRotation(), 180.0f);
}

TEST_F(UnitMonsterTest, SlainAndSpentUnitsAreGoneWhenTheActionEnds) {
    // One hit is enough for each of these kinds whatever turn was drawn. The removal waits for
    // ratio 0, so the death can be seen.
    for (MonsterId::ID id : {M::PLANT, M::MANEATER, M::FLAME, M::MIMIC, M::GHOST}) {
        SCOPED_TRACE(MonsterId::GetName(id, true));
        UnitMonster* unit = Make(id);
        unit->AddDamage(1);
        unit->SubUpdateObj(0.6f);
        EXPECT_EQ(unit->GetMonsterId(), id) << "plays its death during the action";
        unit->SubUpdateObj(0.0f);
        EXPECT_EQ(unit->GetMonsterId(), M::ZERO);
    }
    UnitMonster* effect = Make(M::COIN_EFFECT);
    // The coin effect needs no damage: it fades and removes itself when its action ends.
    effect->SubUpdateObj(0.1f);
    EXPECT_NEAR(effect->IMG_BODY->GetOpacity(), 0.5f, 1e-4f);
    effect->SubUpdateObj(0.0f);
    EXPECT_EQ(effect->GetMonsterId(), M::ZERO);
    // The floor's own coin stays.
    UnitMonster* coin = Make(M::COIN);
    PlayAction(coin);
    EXPECT_EQ(coin->GetMonsterId(), M::COIN);
}

TEST_F(UnitMonsterTest, PosesAndMovesFollowTheActionRatio) {
    struct Case {
        MonsterId::ID id;
        int turn;
        float ratio;
        int pose;
        float y;
        float scaleY;
        float opacity;
    };
    // Chosen points of the rules; NAN (or pose -1) where a case does not look at a value.
    const float X = NAN;
    // A pose can depend on the coming turn as well as the present one. Gloom turn 4 is its last
    // guard before a passable turn, so by 0.4 it has shrunk and faded to 0, while on turn 0, with
    // a heavy turn next, it is still whole at the same ratio.
    const Case cases[] = {
        {M::MOLER, 5, 0.65f, 3, X, X, X},
        {M::MOLER, 8, 0.3f, 1, X, X, X},
        {M::MUSH, 0, 0.5f, 3, X, X, X},
        {M::BAT, 1, 0.8f, 0, 4.5f, X, X},
        {M::BAT, 0, 0.9f, 0, 9.0f, X, X},
        {M::COPTER, 0, 0.8f, 0, 6.0f, X, X},
        {M::COPTER, 1, 0.5f, 1, 11.0f, X, X},
        {M::COPTER, 3, 0.8f, -1, 9.0f, X, X},
        {M::GLOOM, 4, 0.4f, 1, X, 0.0f, 0.0f},
        {M::GLOOM, 0, 0.4f, 0, X, 1.0f, 1.0f},
        {M::GHOST, 1, 0.75f, 0, X, X, 0.5f},
        {M::GHOST, 2, 0.3f, 0, X, 1.0f, 0.0f},
        {M::JELLY, 1, 0.5f, 2, 0.0f, 1.0f, X},
        {M::MIMIC, 0, 0.65f, 3, X, X, X},
        {M::MIMIC, 3, 0.3f, 0, X, 1.0f, X},
        {M::DRILLSLIME, 2, 0.7f, 5, X, X, X},
        {M::MUDEYE, 3, 0.55f, 1, X, X, X},
        {M::MANEATER, 4, 0.45f, 2, X, X, X},
        {M::MANEATER, 3, 0.3f, 1, X, 1.0f, X},
        {M::FLAME, 1, 0.3f, 0, X, 1.5f, 0.0f},
        {M::CACTUS, 0, 0.8f, 1, 2.0f, X, X},
        {M::MAGMA, 1, 0.6f, 1, X, X, X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MonsterId::GetName(c.id, true) + " turn " + std::to_string(c.turn) + " r " +
                     std::to_string(c.ratio));
        UnitMonster* unit = Make(c.id);
        unit->mActionTurn = c.turn;
        // The action is opened at ratio 1 before the jump to the chosen point, in the order that
        // PlayAction uses.
        unit->SubUpdateObj(1.0f);
        unit->SubUpdateObj(c.ratio);
        if (c.pose >= 0) {
            EXPECT_EQ(unit->GetPoseIndex(), c.pose);
            EXPECT_TRUE(ShowsPicture(unit, c.pose));
        }
        if (!std::isnan(c.y)) { EXPECT_NEAR(Body(unit)->GetLocalPosition().y, c.y, 1e-3f); }
        if (!std::isnan(c.scaleY)) { EXPECT_NEAR(Body(unit)->GetLocalScale().y, c.scaleY, 1e-3f); }
        if (!std::isnan(c.opacity)) { EXPECT_NEAR(unit->IMG_BODY->GetOpacity(), c.opacity, 1e-3f); }
    }
}

TEST_F(UnitMonsterTest, AHitMonsterSwellsWithItsHitPicture) {
    struct Case {
        MonsterId::ID id;
        int turn;
        int damagePic;
    };
    // Each turn is a light or heavy one. The jelly has a hit picture for both: 4 on its heavy turn
    // 0 and 5 on its light turn 2.
    const Case cases[] = {{M::FLAME, 0, 2}, {M::JELLY, 0, 4}, {M::JELLY, 2, 5}, {M::MIMIC, 1, 5}, {M::GHOST, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MonsterId::GetName(c.id, true));
        UnitMonster* unit = Make(c.id);
        unit->mActionTurn = c.turn;
        unit->AddDamage(1);
        unit->SubUpdateObj(0.875f);
        EXPECT_EQ(unit->GetPoseIndex(), c.damagePic);
        EXPECT_GT(Body(unit)->GetLocalScale().x, 1.0f);
        // By half time the hit unit is half transparent and stands at 1.2 times its width.
        unit->SubUpdateObj(0.5f);
        EXPECT_NEAR(unit->IMG_BODY->GetOpacity(), 0.5f, 1e-4f);
        EXPECT_NEAR(Body(unit)->GetLocalScale().x, 1.2f, 1e-4f);
    }
}

} // namespace
