/*
 * Drives the game loop through its buttons and frames and checks what a player would meet: the
 * state cycle, moves, tapping rhythm, magma, ghost, boards and result offers. Tests build their
 * own scene, bring the world to a state, usually clear the floor and place the hero and monsters,
 * then press a button. A move is decided inside the button call, so step, action and score can be
 * read at once, while timers, magma and the removal of slain monsters need frames to run. StartRun
 * has already taken the first step, which leaves the hero on floor 1, step 1 with a score of 11.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "WorldTestScene.h"
#include "ads/AdCoinButton.h"
#include "ads/VideoAdsManager.h"
#include "data/ShopItemId.h"
#include "ranking/RankingBoard.h"
#include "shop/ShopBoard.h"
#include "ui/OptionBoard.h"
#include "ui/ReviewBoard.h"

namespace {

using W = WorldManager;
using H = UnitHero;

// ---- the state cycle ----

TEST(WorldStates, RunThroughTheWholeCycleOnTheirTimers) {
    WorldTestScene sc;
    W& w = *sc.world;
    w.InitWorldManager();
    EXPECT_EQ(w.GetState(), W::TITLE_OPEN);
    EXPECT_FLOAT_EQ(w.mStateTime, 0.6f);
    EXPECT_EQ(w.mFloorNum, 1);
    EXPECT_EQ(w.mStepNum, 0);
    EXPECT_FLOAT_EQ(w.IMG_CURTAIN->GetNode()->GetLocalScale().y, 1.0f);
    EXPECT_FALSE(w.RESULT_BUTTONS->IsActiveSelf());

    // The title waits for the first step however long it is shown.
    const float opened = sc.RunFor(5.0f, [&] { return w.GetState() != W::TITLE_OPEN; });
    // RunFor gives back the time it took until the condition held. States change on frame
    // boundaries, hence the tolerance of two frames.
    EXPECT_NEAR(opened, 0.6f, 2 * WorldTestScene::kFrame);
    EXPECT_EQ(w.GetState(), W::TITLE_MAIN);
    EXPECT_FLOAT_EQ(w.IMG_CURTAIN->GetNode()->GetLocalScale().y, 0.0f);
    EXPECT_FLOAT_EQ(w.SHOP_BUTTON->GetLocalScale().x, 1.0f);
    sc.RunFor(3.0f);
    EXPECT_EQ(w.GetState(), W::TITLE_MAIN);
    EXPECT_EQ(sc.Record().mTotalPlayNum, 0);

    // The button moves the hero at once, but the state change and the play count come with the
    // next frame.
    w.BtnHeroMoveEx(true);
    sc.Frame();
    EXPECT_EQ(w.GetState(), W::GAME_START);
    EXPECT_EQ(sc.Record().mTotalPlayNum, 1);  // the run counts from its first step
    EXPECT_TRUE(sc.RunUntil(W::GAME_MAIN, 0.4f));
    EXPECT_FALSE(w.SHOP_BUTTON->IsActiveSelf());

    // Standing still, the magma ends the run; then the fixed timers lead back to the title.
    ASSERT_TRUE(sc.RunUntil(W::GAME_DAMAGE, 20.0f));
    // These states must follow one another without a gap: each pass first asserts that the
    // previous one led here, then measures how long the state lasts.
    const std::vector<std::pair<W::STATE, float>> timers = {
        {W::GAME_DAMAGE, 1.0f}, {W::GAME_OVER, 0.6f}, {W::RESULT_OPEN, 0.6f}};
    for (const auto& [state, seconds] : timers) {
        ASSERT_EQ(w.GetState(), state);
        const float t = sc.RunFor(5.0f, [&] { return w.GetState() != state; });
        EXPECT_NEAR(t, seconds, 2 * WorldTestScene::kFrame) << W::GetStateName(state);
    }
    EXPECT_EQ(w.GetState(), W::RESULT_MAIN);
    EXPECT_TRUE(w.RESULT_BUTTONS->IsActiveSelf());
    EXPECT_FLOAT_EQ(w.RESULT_BUTTONS->GetLocalScale().y, 1.0f);
    EXPECT_FLOAT_EQ(w.IMG_CURTAIN->GetOpacity(), 0.5f);
    sc.RunFor(2.0f);
    EXPECT_EQ(w.GetState(), W::RESULT_MAIN);  // waits for its buttons

    w.BtnResultClose();
    EXPECT_EQ(w.GetState(), W::RESULT_CLOSE);
    w.BtnResultClose();  // a second tap does not restart the fold
    EXPECT_EQ(w.GetState(), W::RESULT_CLOSE);
    // The fold has its own short state before RETRY, so its end is awaited before the retry time
    // is measured.
    EXPECT_TRUE(sc.RunUntil(W::RETRY, 0.2f));
    const float retry = sc.RunFor(5.0f, [&] { return w.GetState() != W::RETRY; });
    EXPECT_NEAR(retry, 1.0f, 2 * WorldTestScene::kFrame);
    EXPECT_EQ(w.GetState(), W::TITLE_OPEN);
    EXPECT_FLOAT_EQ(w.IMG_CURTAIN->GetOpacity(), 1.0f);
    EXPECT_EQ(w.mResultData.mScore, 0);  // a fresh result for the next run
    EXPECT_FLOAT_EQ(w.mActionTimeMax, 0.9f);  // kept from the death
}

TEST(WorldStates, TitleBeatsTurnTheMonstersEveryEightTenthsOfASecond) {
    WorldTestScene sc;
    sc.world->InitWorldManager();
    sc.RunUntil(W::TITLE_MAIN);
    // The mole's nine-turn cycle is long enough that three beats can't bring it back to the same
    // turn.
    UnitMonster* m = sc.Place(4, MonsterId::MOLER, 0);
    const int before = m->GetActionTurn();
    // 2.5 s hold three beats with 0.1 s to spare for frame rounding; a fourth needs 3.2 s.
    sc.RunFor(0.8f * 3 + 0.1f);
    EXPECT_EQ(m->GetActionTurn(), (before + 3) % MonsterId::GetActionInterval(MonsterId::MOLER));
    EXPECT_EQ(sc.world->UNIT_HERO->GetAction(), H::HOP);
}

// ---- moves ----

struct MoveCase {
    const char* name;
    int heroStep;
    int targetStep;      // where the monster stands (-1: none)
    MonsterId::ID id;
    int turn;            // the turn it reports when the move is decided
    char move;           // 'F' front, 'B' back, 'H' hop
    H::ACTION action;
    // Stays at heroStep for bounces and deaths; only a completed step changes it.
    int stepAfter;
    bool dead;
    // ZERO when the hero lives.
    MonsterId::ID attacker;
    // 1 for a death stepping forward, -1 stepping back, 0 for a hop and for a move that was
    // survived.
    int lastMoveDir;
    int score;           // the run's score after the move (that of the hero's step before it)
    int coins;
};

// Test lists show the case by name.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own: each case builds a scene, so no case can affect another.
class MoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTable, DecidesByTheTargetsState) {
    const MoveCase& c = GetParam();
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    // The score is floor * 10 + step, here 10 + 1.
    ASSERT_EQ(w.mResultData.mScore, 11);
    // Random monsters would spoil the cases. The side needle on step 9 remains after clearing, and
    // later tests use it for a quick death.
    sc.ClearBaseFloor();
    // Putting the hero on a step also raises the score to it: step 3 makes 13, which the cases
    // starting there expect.
    sc.PutHero(c.heroStep);
    if (c.targetStep >= 0) sc.Place(c.targetStep, c.id, c.turn);
    sc.RunFor(0.5f);  // a slow tap: the rhythm is not under test here

    if (c.move == 'F') w.BtnHeroMoveEx(true);
    if (c.move == 'B') w.BtnHeroMoveEx(false);
    if (c.move == 'H') w.BtnHeroHop();

    EXPECT_EQ(w.UNIT_HERO->GetAction(), c.action);
    EXPECT_EQ(w.mStepNum, c.stepAfter);
    // Compared as a truth value, so a survivor in the damage state fails just like a victim
    // outside it.
    EXPECT_EQ(w.GetState() == W::GAME_DAMAGE, c.dead);
    EXPECT_EQ(w.mResultData.mAttackerMnsId, c.attacker);
    EXPECT_EQ(w.mResultData.mLastMoveDir, c.lastMoveDir);
    EXPECT_EQ(w.mResultData.mScore, c.score);
    EXPECT_EQ(w.mResultData.mCoin, c.coins);
    if (c.dead) {
        EXPECT_FLOAT_EQ(w.mActionTimeMax, 0.9f);
    }
}

using M = MonsterId;
// The same monster can give different results by direction: a plant ahead is slashed, but backing
// into it kills. A mimic in its coin state pays one coin either way. The score doesn't fall when
// stepping back, and a fatal step forward still counts the step it aimed at: from 4 into the
// cactus on 5 makes 15, though the hero stays on 4. Going up from step 8 makes 2 * 10 + 0 = 20.
INSTANTIATE_TEST_SUITE_P(
    World, MoveTable,
    ::testing::Values(
        MoveCase{"StepIntoEmpty", 1, -1, M::ZERO, 0, 'F', H::STEP_FRONT, 2, false, M::ZERO, 0, 12, 0},
        MoveCase{"StepBackKeepsScore", 1, -1, M::ZERO, 0, 'B', H::STEP_BACK, 0, false, M::ZERO, 0, 11, 0},
        MoveCase{"BackFromStepZeroHops", 0, -1, M::ZERO, 0, 'B', H::HOP, 0, false, M::ZERO, 0, 11, 0},
        MoveCase{"SlashThroughPlant", 1, 2, M::PLANT, 0, 'F', H::ATTACK_THROUGH, 2, false, M::ZERO, 0, 12, 0},
        MoveCase{"WalkBackIntoPlant", 3, 2, M::PLANT, 0, 'B', H::DEATH_BACK, 3, true, M::PLANT, -1, 13, 0},
        MoveCase{"BounceOffSlime", 1, 2, M::SLIME, 0, 'F', H::ATTACK_REFLECT, 1, false, M::ZERO, 0, 11, 0},
        MoveCase{"WalkBackIntoSlime", 3, 2, M::SLIME, 0, 'B', H::DEATH_BACK, 3, true, M::SLIME, -1, 13, 0},
        MoveCase{"GloomGuards", 1, 2, M::GLOOM, 2, 'F', H::ATTACK_REFLECT, 1, false, M::ZERO, 0, 11, 0},
        MoveCase{"WalkBackIntoGuard", 3, 2, M::GLOOM, 3, 'B', H::DEATH_BACK, 3, true, M::GLOOM, -1, 13, 0},
        MoveCase{"MimicCoinFront", 1, 2, M::MIMIC, 2, 'F', H::ATTACK_REFLECT, 1, false, M::ZERO, 0, 11, 1},
        MoveCase{"MimicCoinBack", 3, 2, M::MIMIC, 3, 'B', H::ATTACK_REFLECT, 3, false, M::ZERO, 0, 13, 1},
        MoveCase{"IntoAttackingCactus", 4, 5, M::CACTUS, 0, 'F', H::DEATH_FRONT, 4, true, M::CACTUS, 1, 15, 0},
        MoveCase{"BackIntoAttackingBat", 4, 3, M::BAT, 1, 'B', H::DEATH_BACK, 4, true, M::BAT, -1, 14, 0},
        MoveCase{"PassingBat", 1, 2, M::BAT, 0, 'F', H::STEP_FRONT, 2, false, M::ZERO, 0, 12, 0},
        MoveCase{"SideNeedleAtNine", 8, 9, M::NEEDLE_SIDE, 0, 'F', H::DEATH_FRONT, 8, true, M::NEEDLE_SIDE, 1, 19, 0},
        MoveCase{"HopInPlace", 3, -1, M::ZERO, 0, 'H', H::HOP, 3, false, M::ZERO, 0, 13, 0},
        MoveCase{"HopUnderAttackingFlame", 3, 3, M::FLAME, 5, 'H', H::DEATH_HOP, 3, true, M::FLAME, 0, 13, 0},
        MoveCase{"HopUnderQuietFlame", 3, 3, M::FLAME, 2, 'H', H::HOP, 3, false, M::ZERO, 0, 13, 0},
        // From step 8 the hop goes up whatever attacks there: one coin for the floor, one for the mole.
        MoveCase{"HopUpFromEightUnderAttack", 8, 8, M::MOLER, 0, 'H', H::GO_NEXT_FLOOR, 0, false, M::ZERO, 0, 20, 2}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST(WorldMoves, BounceOffAHeavyMonsterWhileTheOwnStepAttacksKills) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    sc.ClearBaseFloor();
    sc.PutHero(3);
    sc.Place(3, MonsterId::MOLER, 0);  // comes up under the hero
    sc.Place(4, MonsterId::SLIME, 0);
    // The bounce leaves the hero on step 3, where the mole attacks on this turn. The death is put
    // down to the mole with direction 0, although the tap was forward, because the attacker is on
    // his own step.
    w.BtnHeroMoveEx(true);
    EXPECT_EQ(w.UNIT_HERO->GetAction(), H::DEATH_ATTACK);
    EXPECT_EQ(w.GetState(), W::GAME_DAMAGE);
    EXPECT_EQ(w.mResultData.mAttackerMnsId, MonsterId::MOLER);
    EXPECT_EQ(w.mResultData.mLastMoveDir, 0);
}

TEST(WorldMoves, AThreeHitSlimeTakesThreeBumpsAndGoesAtTheEndOfTheThird) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    sc.ClearBaseFloor();
    UnitMonster* slime = sc.Place(2, MonsterId::SLIME, 0);
    // Set directly because a slime draws one to three hit points.
    slime->mHp = 3;
    for (int hit = 1; hit <= 3; ++hit) {
        sc.RunFor(0.2f);
        w.BtnHeroMoveEx(true);
        EXPECT_EQ(w.UNIT_HERO->GetAction(), H::ATTACK_REFLECT) << hit;
        EXPECT_EQ(w.mStepNum, 1) << hit;
        // Hit points drop inside the button call, while the kind changes only when the action is
        // over.
        EXPECT_EQ(slime->GetHp(), 3 - hit);
        EXPECT_EQ(slime->GetMonsterId(), MonsterId::SLIME) << "still there during the hit " << hit;
    }
    // One second outlasts the longest action, 0.9 s, so the slime has been removed by now.
    sc.RunFor(1.0f);  // the third action plays out
    EXPECT_EQ(slime->GetMonsterId(), MonsterId::ZERO);
    w.BtnHeroMoveEx(true);
    EXPECT_EQ(w.mStepNum, 2);
    EXPECT_EQ(w.UNIT_HERO->GetAction(), H::STEP_FRONT);
}

TEST(WorldMoves, ASlainMonsterIsGoneBeforeTheNextQuickMoveIsDecided) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    sc.ClearBaseFloor();
    sc.Place(2, MonsterId::SLIME, 0)->mHp = 1;
    sc.RunFor(0.5f);
    w.BtnHeroMoveEx(true);
    // One frame is far too short for the bump to end by itself. The next move must finish the
    // running action first, or the hero would bounce off a slime that has no hit points left.
    sc.Frame();  // the bump has barely started
    w.BtnHeroMoveEx(true);
    EXPECT_EQ(w.mStepNum, 2);
    EXPECT_EQ(w.UNIT_HERO->GetAction(), H::STEP_FRONT);
}

TEST(WorldMoves, FrontAndBackFollowTheFloorsDirection) {
    WorldTestScene sc;
    // BtnHeroMove takes a screen side, true for left, and BtnHeroMoveEx takes a walking direction,
    // true for front. The two agree on floor 2 and are opposite on floor 1.
    W& w = *sc.world;
    sc.StartRun();
    sc.ClearBaseFloor();
    // Floor 1 is walked toward growing X: screen right is front.
    w.BtnHeroMove(false);
    EXPECT_EQ(w.mStepNum, 2);
    w.BtnHeroMove(true);
    EXPECT_EQ(w.mStepNum, 1);
    // Up to floor 2, walked toward the left.
    sc.PutHero(8);
    sc.Place(8, MonsterId::ZERO);
    w.BtnHeroHop();
    ASSERT_EQ(w.mFloorNum, 2);
    EXPECT_TRUE(w.UNIT_HERO->IsLeft());
    // The base floor is now floor 2, so this clears the one the hero has just reached.
    sc.ClearBaseFloor();
    w.BtnHeroMove(true);
    EXPECT_EQ(w.mStepNum, 1);
    w.BtnHeroMoveEx(true);
    EXPECT_EQ(w.mStepNum, 2);
    w.BtnHeroMoveEx(false);
    EXPECT_EQ(w.mStepNum, 1);
}

TEST(WorldMoves, TheHopUpLogsTheFloorTimeAndMovesTheRing) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    sc.ClearBaseFloor();
    sc.PutHero(8);
    sc.RunFor(1.5f);
    // Read before the hop, which sets the timer back to 0.
    const float onFloor = w.mFloorPassTime;
    EXPECT_GT(onFloor, 1.4f);
    w.BtnHeroHop();
    EXPECT_EQ(w.mFloorNum, 2);
    EXPECT_EQ(w.mStepNum, 0);
    EXPECT_FLOAT_EQ(w.mFloorPassTime, 0.0f);
    // The time is logged under the floor that was left, not the one reached. The ghost tests use a
    // map of the same shape, floor to seconds.
    ASSERT_EQ(sc.Share().mPlayLogMap.count(1), 1u);
    EXPECT_FLOAT_EQ(sc.Share().mPlayLogMap.at(1), onFloor);
    EXPECT_EQ(w.FLOOR_MANAGER->GetBaseFloor()->GetFloorNum(), 2);
    EXPECT_EQ(w.mResultData.mCoin, 1);  // the floor's own coin
    // The coin goes to the saved record at once as well as to the run's result.
    EXPECT_EQ(sc.Record().mCoinNum, 1);
    // The scroll has been started but no frame has run, so its whole time is still left.
    EXPECT_FLOAT_EQ(w.STAGE_MANAGER->mScrollCount, StageManager::SCROLL_TIME);
}

TEST(WorldMoves, FirstStepScoresElevenAndFillsTheRingByOneOverTheDenominator) {
    WorldTestScene sc;
    W& w = *sc.world;
    w.InitWorldManager();
    sc.RunUntil(W::TITLE_MAIN);
    w.BtnHeroMoveEx(true);
    EXPECT_EQ(w.mResultData.mScore, 11);
    EXPECT_EQ(w.mResultData.mMaxFloorNum, 1);
    EXPECT_EQ(w.mResultData.mMaxStepNum, 1);
    // A fresh record has the smallest denominator, 8, and the first step is worth one part of it.
    EXPECT_FLOAT_EQ(sc.ring->mTargetAmount, 1.0f / 8.0f);
}

TEST(WorldMoves, AreIgnoredOutsideTheTitleAndTheRun) {
    WorldTestScene sc;
    W& w = *sc.world;
    w.InitWorldManager();
    UnitMonster* m = sc.Place(4, MonsterId::MOLER, 3);
    // A refused move must not give the monsters a turn either, so the mole's turn is kept for
    // comparison.
    const int turn = m->GetActionTurn();
    w.BtnHeroMoveEx(true);  // TITLE_OPEN
    w.BtnHeroHop();
    EXPECT_EQ(w.mStepNum, 0);
    EXPECT_EQ(m->GetActionTurn(), turn);

    sc.StartRun();
    sc.ClearBaseFloor();
    sc.PutHero(8);
    w.BtnHeroMoveEx(true);  // into the side needle
    ASSERT_TRUE(sc.RunUntil(W::RESULT_MAIN));
    // The state line covers the hero, score, magma and monsters at once, so one string comparison
    // shows that nothing moved.
    const std::string before = w.CalcStateJson();
    // Drops the sounds of the death, so that any sound left at the end comes from the ignored
    // taps.
    sc.ClearSounds();
    w.BtnHeroMoveEx(false);
    w.BtnHeroHop();
    EXPECT_EQ(w.CalcStateJson(), before);
    EXPECT_TRUE(sc.audio->Events().empty());
}

// ---- the tapping rhythm ----

TEST(WorldRhythm, ActionLengthIsTwiceTheTapIntervalWithinItsBounds) {
    struct Case {
        float interval;
        float expected;
    };
    // Twice 0.1 is 0.2 and is raised to 0.3; 0.2, 0.3 and 0.45 are doubled as they are; twice 2.0
    // is 4.0 and is cut to 0.9.
    for (const Case c : {Case{0.1f, 0.3f}, Case{0.2f, 0.4f}, Case{0.3f, 0.6f}, Case{0.45f, 0.9f}, Case{2.0f, 0.9f}}) {
        WorldTestScene sc;
        W& w = *sc.world;
        sc.StartRun();
        sc.ClearBaseFloor();
        sc.PutHero(2);
        sc.RunFor(1.0f);
        // The first hop only sets the interval timer to 0; the second one below is measured
        // against it.
        w.BtnHeroHop();
        // 0.1 s of frames, so the interval is exact whatever the frame rate.
        sc.RunFor(c.interval - 0.001f, c.interval / 10.0f);
        w.BtnHeroHop();
        EXPECT_NEAR(w.mActionTimeMax, c.expected, 0.01f) << c.interval;
        // The remaining time starts at the full length and counts down, which is what gives the
        // action its ratio from 1 to 0.
        EXPECT_FLOAT_EQ(w.mActionTimeNow, w.mActionTimeMax);
        EXPECT_FLOAT_EQ(w.mActionIntervalCheckTimer, 0.0f);
    }
}

TEST(WorldRhythm, AFatalMoveAlwaysAnimatesForNineTenths) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    sc.ClearBaseFloor();
    sc.PutHero(7);
    w.BtnHeroMoveEx(true);
    // By the rhythm rule a tap after 0.1 s would give a 0.3 s action. Death overrides it with 0.9,
    // which keeps the animation inside the 1.0 s of GAME_DAMAGE.
    sc.RunFor(0.1f);
    w.BtnHeroMoveEx(true);  // 8 -> the side needle, 0.1 s after the previous tap
    EXPECT_EQ(w.GetState(), W::GAME_DAMAGE);
    EXPECT_FLOAT_EQ(w.mActionTimeMax, 0.9f);
}

// ---- magma ----

TEST(WorldMagma, StandingStillBurnsTheHeroTenSecondsIn) {
    WorldTestScene sc;
    W& w = *sc.world;
    w.InitWorldManager();
    sc.RunUntil(W::TITLE_MAIN);
    // Step forward and back: the hero stands on level 10 again, with the run started.
    w.BtnHeroMoveEx(true);
    sc.RunUntil(W::GAME_MAIN);
    // Level is floor * 10 + step, so going back to step 0 puts the hero on 10, while his score
    // keeps the 11 he had reached.
    w.BtnHeroMoveEx(false);
    ASSERT_EQ(w.mStepNum, 0);
    const float t = sc.RunFor(20.0f, [&] { return w.GetState() == W::GAME_DAMAGE; });
    // Position t + 0.005 t^2 reaches 10.5 at t = 10.
    EXPECT_NEAR(w.mResultData.mPlayTime, 10.0f, 0.05f);
    EXPECT_NEAR(t, 10.0f, 0.05f);
    // The level is the rounded position: 10.5 gives 11. The hero on 10 burns once the level is
    // above his own, not when it reaches it.
    EXPECT_EQ(w.mMagmaCache, 11);
    EXPECT_EQ(w.UNIT_HERO->GetAction(), H::DEATH_MAGMA);
    EXPECT_EQ(w.mResultData.mAttackerMnsId, MonsterId::MAGMA);
    // The last tap was a step back, yet a magma death is recorded without a direction.
    EXPECT_EQ(w.mResultData.mLastMoveDir, 0);
    EXPECT_EQ(w.mResultData.mScore, 11);
}

TEST(WorldMagma, RisesAsTPlusAHalfPercentOfTSquared) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    for (int i = 0; i < 5; ++i) {
        // The position grows frame by frame, so short frames keep the sum close to the curve. At 5
        // s the curve gives 5 + 0.125 = 5.125.
        sc.RunFor(1.0f, 0.002f);
        const float t = w.mResultData.mPlayTime;
        EXPECT_NEAR(w.mMagmaPosition, t + 0.005f * t * t, 0.01f) << t;
    }
}

TEST(WorldMagma, GuardsSlowItToAQuarterBelowTheTopOfFloorZero) {
    WorldTestScene sc;
    W& w = *sc.world;
    // Must be set before the run starts, because the world takes its own copy of the guards then.
    sc.Record().mMagmaGuardNum = 10;
    sc.StartRun();
    EXPECT_FLOAT_EQ(w.mMagmaGuardNum, 10.0f);
    sc.RunFor(4.0f, 0.005f);
    const float t = w.mResultData.mPlayTime;
    // At 4 s the full curve is at 4.08, so the guarded magma is near 1.02.
    EXPECT_NEAR(w.mMagmaPosition, 0.25f * (t + 0.005f * t * t), 0.01f);
    // From 10.0 on it runs at full speed again.
    sc.RunFor(60.0f, [&] { return w.mMagmaPosition >= 10.0f; }, 0.005f);
    ASSERT_EQ(w.GetState(), W::GAME_MAIN);
    const float p0 = w.mMagmaPosition;
    const float t0 = w.mResultData.mPlayTime;
    sc.RunFor(0.5f, 0.005f);
    const float t1 = w.mResultData.mPlayTime;
    // The gain at full speed is the difference between two points of the curve. Near 34 s half a
    // second brings about 0.67; a guard still working would allow only about 0.17.
    const float full = (t1 - t0) + 0.005f * (t1 * t1 - t0 * t0);
    EXPECT_NEAR(w.mMagmaPosition - p0, full, 0.01f);
}

TEST(WorldMagma, AHeroBelowTheLevelDiesOnlyWhenTheLevelNextRises) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    sc.ClearBaseFloor();
    // Two more steps lead to level 13, out of reach while the magma climbs to 12.
    w.BtnHeroMoveEx(true);
    w.BtnHeroMoveEx(true);
    ASSERT_EQ(w.mStepNum, 3);
    sc.RunFor(20.0f, [&] { return w.mMagmaCache == 12; });
    ASSERT_EQ(w.GetState(), W::GAME_MAIN);
    w.BtnHeroMoveEx(false);
    w.BtnHeroMoveEx(false);
    ASSERT_EQ(w.mStepNum, 1);  // level 11, below the magma's 12
    sc.Frame();
    EXPECT_EQ(w.GetState(), W::GAME_MAIN) << "not burnt at once";
    // The burn check goes with a change of level, so the hero lasts until the magma turns 13, a
    // little under a second later.
    sc.RunFor(5.0f, [&] { return w.GetState() != W::GAME_MAIN; });
    EXPECT_EQ(w.mMagmaCache, 13);
    EXPECT_EQ(w.mResultData.mAttackerMnsId, MonsterId::MAGMA);
}

// ---- ghost ----

TEST(WorldGhost, CrossesRecordedFloorsThenStopsAtTheStartOfTheLast) {
    WorldTestScene sc;
    W& w = *sc.world;
    // Only floors that were completed have a time, so the first floor missing from the map is
    // where the ghost stops. The map has to be in place before the run starts.
    sc.Share().mGhostTimeMap = {{1, 2.0f}, {2, 3.0f}};  // that run died on floor 3
    sc.StartRun();
    EXPECT_EQ(w.mGhostFloorNum, 1);
    EXPECT_FLOAT_EQ(w.mGhostFloorPassTime, 2.0f);
    // Half way over floor 1 (1.0 of 2.0 s) the marker stands at index 6.
    sc.RunFor(5.0f, [&] { return w.mResultData.mPlayTime >= 1.05f; }, 0.01f);
    EXPECT_EQ(w.FLOOR_MANAGER->mCacheGhostFloorNum, 1);
    EXPECT_EQ(w.FLOOR_MANAGER->mCacheGhostStepNum, 6);
    sc.RunFor(5.0f, [&] { return w.mGhostFloorNum == 2; }, 0.01f);
    EXPECT_NEAR(w.mResultData.mPlayTime, 2.0f, 0.02f);
    EXPECT_FLOAT_EQ(w.mGhostFloorPassTime, 3.0f);
    // Floor times add up: 2.0 s for floor 1 and 3.0 s for floor 2 bring the ghost to floor 3 at
    // 5.0 s.
    sc.RunFor(5.0f, [&] { return w.mGhostFloorNum == 3; }, 0.01f);
    EXPECT_NEAR(w.mResultData.mPlayTime, 5.0f, 0.03f);
    // Floor 3 has no time to divide by, so the count stays at 0 and the marker stays on the first
    // step.
    EXPECT_FLOAT_EQ(w.mGhostFloorPassCount, 0.0f);
    sc.RunFor(2.0f, 0.01f);
    EXPECT_EQ(w.mGhostFloorNum, 3);
    EXPECT_EQ(w.FLOOR_MANAGER->mCacheGhostFloorNum, 3);
    EXPECT_EQ(w.FLOOR_MANAGER->mCacheGhostStepNum, 0);
}

TEST(WorldGhost, WithoutAGhostRunNothingMoves) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    sc.RunFor(3.0f);
    EXPECT_EQ(w.mGhostFloorNum, 1);
    // The ghost's floor number still starts at 1, so the cached marker floor of 0 is what shows
    // that no marker was placed.
    EXPECT_EQ(w.FLOOR_MANAGER->mCacheGhostFloorNum, 0);
}

// ---- title details ----

TEST(WorldTitle, ProgressDenominatorIsBestMinusTenAtLeastEight) {
    // The rule is max(8, best - 10): 18 gives exactly 8, 19 is the first best score to go above
    // it, and 57 gives 47.
    for (const auto& [best, bunbo] : std::vector<std::pair<int, float>>{{0, 8}, {18, 8}, {19, 9}, {57, 47}}) {
        WorldTestScene sc;
        sc.Record().mBestScore = best;
        sc.world->InitWorldManager();
        EXPECT_FLOAT_EQ(sc.world->mProgressBunbo, bunbo) << best;
    }
}

TEST(WorldTitle, ShopHintShowsWhenAPurchaseWouldLeaveAtMostFifty) {
    // Prices are read from a scene with a fresh record instead of being written here, so the cases
    // follow a change of price.
    WorldTestScene probe;
    const int skin = ShopItemId::CalcPrice(ShopItemId::WEAPON_SKIN, probe.Record());
    const int guard = ShopItemId::CalcPrice(ShopItemId::MAGMA_GUARD, probe.Record());
    ASSERT_GT(skin, 0);
    // The hint covers a price up to that price plus 50. If the two ranges met, the false case at
    // skin + 51 would already be covered by the guard's range.
    ASSERT_GT(guard, skin + 51);
    const std::vector<std::pair<int, bool>> cases = {
        {skin - 1, false}, {skin, true}, {skin + 50, true}, {skin + 51, false}, {guard + 50, true}, {guard + 51, false}};
    for (const auto& [coins, shown] : cases) {
        WorldTestScene sc;
        sc.Record().mCoinNum = coins;
        sc.world->InitWorldManager();
        EXPECT_EQ(sc.world->SHOP_INTRODUCTION->IsActiveSelf(), shown) << coins;
    }
}

// ---- the option board and the back key ----

TEST(WorldOptionBoard, AnOpenBoardFreezesTheWholeRunAndClosingResumesIt) {
    WorldTestScene sc;
    W& w = *sc.world;
    OptionBoard* board = sc.tree.CreateNode("OptionBoard")->AddComponent<OptionBoard>();
    w.OPTION_BOARD = board;
    // Gives the ghost a floor time so that its clock runs too; otherwise the snapshot would
    // compare a timer that stood still anyway.
    sc.Share().mGhostTimeMap = {{1, 4.0f}};
    sc.StartRun();
    sc.ClearBaseFloor();
    sc.RunFor(2.0f);
    // The board opens one frame into an action, so the action and rhythm timers are caught while
    // they run.
    w.BtnHeroMoveEx(true);
    sc.Frame();
    struct Snapshot {
        float magma, play, floorTime, ghost, action, interval, scroll;
        // Compares the floats exactly: a frozen timer must be untouched, not merely close.
        bool operator==(const Snapshot&) const = default;
    };
    auto snap = [&] {
        return Snapshot{w.mMagmaPosition,        w.mResultData.mPlayTime,    w.mFloorPassTime, w.mGhostFloorPassCount,
                        w.mActionTimeNow,        w.mActionIntervalCheckTimer, w.STAGE_MANAGER->mScrollCount};
    };
    const Snapshot before = snap();
    // Adds what the snapshot leaves out, such as the monsters with their turns and hit points.
    const std::string line = w.CalcStateJson();

    board->mOpenFlg = true;  // the board itself cannot open yet; its flag is what the world reads
    sc.RunFor(30.0f);        // far past the magma's reach
    EXPECT_TRUE(snap() == before);
    EXPECT_EQ(w.CalcStateJson(), line);
    EXPECT_EQ(w.GetState(), W::GAME_MAIN);

    board->mOpenFlg = false;
    // One frame of 0.1 s. The clocks go on from the stored values as though the 30 s had not
    // passed.
    sc.RunFor(0.1f, 0.1f);
    EXPECT_NEAR(w.mResultData.mPlayTime, before.play + 0.1f, 1e-4f);
    EXPECT_NEAR(w.mActionIntervalCheckTimer, before.interval + 0.1f, 1e-4f);  // the frozen time is not counted
    EXPECT_LT(w.mActionTimeNow, before.action);
}

TEST(WorldOptionBoard, FreezesTheTimersOfTheResultScreenToo) {
    WorldTestScene sc;
    W& w = *sc.world;
    OptionBoard* board = sc.tree.CreateNode("OptionBoard")->AddComponent<OptionBoard>();
    w.OPTION_BOARD = board;
    sc.StartRun();
    sc.ClearBaseFloor();
    sc.PutHero(8);
    w.BtnHeroMoveEx(true);
    ASSERT_EQ(w.GetState(), W::GAME_DAMAGE);
    sc.RunFor(0.5f);
    // Half of the 1.0 s damage timer has been used, so the 5 s below would run it out several
    // times over if it were counted.
    const float count = w.mStateCount;
    board->mOpenFlg = true;
    sc.RunFor(5.0f);
    EXPECT_EQ(w.GetState(), W::GAME_DAMAGE);
    EXPECT_FLOAT_EQ(w.mStateCount, count);
}

TEST(WorldBackKey, ClosesTheTopmostOpenBoardFirstThenOpensTheOptions) {
    WorldTestScene sc;
    W& w = *sc.world;
    auto* ranking = sc.tree.CreateNode("Ranking")->AddComponent<RankingBoard>();
    auto* shop = sc.tree.CreateNode("Shop")->AddComponent<ShopBoard>();
    auto* option = sc.tree.CreateNode("Option")->AddComponent<OptionBoard>();
    w.RANKING_BOARD = ranking;
    w.SHOP_BOARD = shop;
    w.OPTION_BOARD = option;
    // Sets the flags directly, so all three boards count as open at once and the closing order can
    // be seen.
    ranking->mOpenFlg = shop->mOpenFlg = option->mOpenFlg = true;
    w.BackKeyAction();
    // The order is ranking, shop, options, and each press closes one board. Comparing all three
    // flags shows that the others stayed as they were.
    EXPECT_EQ(std::vector<bool>({ranking->mOpenFlg, shop->mOpenFlg, option->mOpenFlg}), std::vector<bool>({false, true, true}));
    w.BackKeyAction();
    EXPECT_EQ(std::vector<bool>({ranking->mOpenFlg, shop->mOpenFlg, option->mOpenFlg}), std::vector<bool>({false, false, true}));
    w.BackKeyAction();
    EXPECT_FALSE(option->mOpenFlg);
    EXPECT_EQ(sc.CountSe(SoundId::SE_CANCEL), 1);  // three closes, but the sound guard drops repeats
    sc.ClearSounds();
    w.BackKeyAction();  // nothing open: asks for the options, which are not available yet
    EXPECT_EQ(sc.CountSe(SoundId::SE_NG), 1);
}

// ---- the result screen's offers ----

// Dies on the side needle at once and waits for the result screen.
void DieAndOpenResult(WorldTestScene& sc) {
    // Goes back to the opening title, so the helper can be called again and again in one scene and
    // each call is a new counted run.
    sc.world->InitWorldManager();
    sc.RunUntil(W::TITLE_MAIN);
    sc.world->BtnHeroMoveEx(true);
    sc.Frame();  // the run starts (and is counted) on the frame after the first step
    sc.ClearBaseFloor();
    sc.PutHero(8);
    sc.world->BtnHeroMoveEx(true);
    // A failed ASSERT leaves this helper only, not the test that called it. The death scores 19,
    // the step the needle stands on, and the review cases rely on that.
    ASSERT_TRUE(sc.RunUntil(W::RESULT_MAIN));
}

TEST(WorldResult, OffersTheRewardOnAboutFortyPercentAndNeverWhenAnInterstitialIsDue) {
    WorldTestScene sc;
    W& w = *sc.world;
    auto* coin = sc.tree.CreateNode("AdCoin")->AddComponent<AdCoinButton>();
    auto* review = sc.tree.CreateNode("Review")->AddComponent<ReviewBoard>();
    // Hidden at the start, as the review board belongs to another offer.
    review->GetNode()->SetActive(false);
    w.BTN_AD_COIN = coin;
    w.REVIEW_BOARD = review;
    sc.Record().mAdGuardNum = 2;  // an interstitial after every 5th run
    sc.Record().mTotalPlayNum = 0;
    int offers = 0;
    const int runs = 60;
    for (int run = 1; run <= runs; ++run) {
        // Set again for each run, so that a missing video can't be the reason for a missing offer.
        VideoAdsManager::Instance().mRewardLoadFlg = true;
        DieAndOpenResult(sc);
        // The interstitial rule goes by this count, so it must match the loop's own number for the
        // check on each fifth run to mean anything.
        ASSERT_EQ(sc.Record().mTotalPlayNum, run);
        const bool offered = coin->GetNode()->IsActiveSelf();
        if (run % 5 == 0) {
            EXPECT_FALSE(offered) << "run " << run << " is followed by an interstitial";
        }
        if (offered) {
            ++offers;
            EXPECT_EQ(coin->mCoinNum, 10);  // no coins this run: the bonus is 10
        }
        w.BtnResultClose();
        ASSERT_TRUE(sc.RunUntil(W::TITLE_OPEN));
    }
    // 48 results may offer; 40 % of them is 19 on average.
    EXPECT_GT(offers, 9);
    EXPECT_LT(offers, 30);
    // The ads manager is shared by the whole process; without a reset, the loaded video would be
    // carried into later tests.
    VideoAdsManager::ResetInstance();
}

TEST(WorldResult, AsksForAReviewOnceAfterTenRunsOnANewBestAndNotWithTheRewardButton) {
    WorldTestScene sc;
    W& w = *sc.world;
    auto* coin = sc.tree.CreateNode("AdCoin")->AddComponent<AdCoinButton>();
    auto* review = sc.tree.CreateNode("Review")->AddComponent<ReviewBoard>();
    w.BTN_AD_COIN = coin;
    w.REVIEW_BOARD = review;
    review->GetNode()->SetActive(false);

    struct Case {
        int playNumBefore;  // counted runs before this one
        int best;
        bool rewardLoaded;
        bool asked;
    };
    // With a loaded video the offer comes on some results only, so those cases check the pairing.
    for (const Case c : {Case{9, 0, false, false}, Case{10, 0, false, true}, Case{10, 19, false, false},
                         Case{10, 0, false, true}}) {
        sc.Record().mTotalPlayNum = c.playNumBefore;
        // Has to be set for each case, because a run that beats the best score replaces it.
        sc.Record().mBestScore = c.best;
        sc.Record().mReviewRequestFlg = false;
        review->GetNode()->SetActive(false);
        VideoAdsManager::Instance().mRewardLoadFlg = c.rewardLoaded;
        DieAndOpenResult(sc);
        EXPECT_EQ(review->GetNode()->IsActiveSelf(), c.asked) << c.playNumBefore << " " << c.best;
        EXPECT_EQ(sc.Record().mReviewRequestFlg, c.asked);
        w.BtnResultClose();
        sc.RunUntil(W::TITLE_OPEN);
    }
    // Asked once: a later new best does not ask again.
    sc.Record().mBestScore = 0;
    review->GetNode()->SetActive(false);
    DieAndOpenResult(sc);
    EXPECT_FALSE(review->GetNode()->IsActiveSelf());
    w.BtnResultClose();
    sc.RunUntil(W::TITLE_OPEN);

    // With the reward on offer there is no review request on that result.
    int offered = 0;
    for (int i = 0; i < 20; ++i) {
        // The count after the run is 22 + 3 * i, which never divides by 3, the default distance
        // between interstitials, and is above ten each time.
        sc.Record().mTotalPlayNum = 21 + 3 * i;  // never a run before an interstitial
        sc.Record().mBestScore = 0;
        sc.Record().mReviewRequestFlg = false;
        review->GetNode()->SetActive(false);
        VideoAdsManager::Instance().mRewardLoadFlg = true;
        DieAndOpenResult(sc);
        const bool offer = coin->GetNode()->IsActiveSelf();
        offered += offer ? 1 : 0;
        // The other conditions for a review are met in each pass, so exactly one of the two must
        // show.
        EXPECT_EQ(review->GetNode()->IsActiveSelf(), !offer);
        w.BtnResultClose();
        sc.RunUntil(W::TITLE_OPEN);
    }
    // Both outcomes have to turn up in the 20 runs, or the pairing above would have been tested
    // from one side only.
    EXPECT_GT(offered, 0);
    EXPECT_LT(offered, 20);
    VideoAdsManager::ResetInstance();
}

TEST(WorldResult, RetryWithoutALoadedInterstitialStartsTheTitleMusic) {
    WorldTestScene sc;
    sc.Record().mTotalPlayNum = 2;  // the coming run is the 3rd: an interstitial is due after it
    DieAndOpenResult(sc);
    // Makes sure that an interstitial really is due; otherwise the music would start for the
    // ordinary reason and the test would show nothing.
    ASSERT_TRUE(sc.Record().IsShowAdPlayNum());
    sc.world->BtnResultClose();
    sc.RunUntil(W::TITLE_OPEN);
    EXPECT_EQ(AudioManager::Instance().GetBgm(), SoundId::BGM_TITLE);
    EXPECT_FALSE(sc.Share().mRankingDataDownloadReserveFlg);
}

// ---- state dump ----

TEST(WorldDump, OneJsonLineWithTheRunsState) {
    WorldTestScene sc;
    W& w = *sc.world;
    sc.StartRun();
    const std::string line = w.CalcStateJson();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Searches for separate pieces of text, so the order of the fields may change but not their
    // names or the form of their values.
    for (const char* key : {"\"state\":\"GAME_MAIN\"", "\"floor\":1", "\"step\":1", "\"score\":11", "\"coins\":0",
                            "\"action\":\"STEP_FRONT\"", "\"monsters\":[", "\"magma\":", "\"ghostFloor\":1"}) {
        EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
    }
    // The needle on step 9 is the one monster whose entry is known without placing anything: its
    // cycle has a single turn, so the turn stays 0.
    EXPECT_NE(line.find("{\"id\":\"NEEDLE_SIDE\",\"turn\":0,\"hp\":1"), std::string::npos) << line;
}

} // namespace
