// Monsters played on a clock: beats advance turns with the run's rules, strikes hit what a
// forward step would hit, slain units come back; the gallery's turns page is driven this way.
#include <gtest/gtest.h>

#include <vector>

#include "UnitFixture.h"
#include "layout/FloorLayout.h"
#include "layout/GalleryScene.h"
#include "world/MonsterTurnPlayer.h"
#include "world/UnitMonster.h"

namespace {

using M = MonsterId;

class MonsterTurnPlayerTest : public UnitFixture {
protected:
    UnitMonster* Unit(M::ID id) {
        UnitMonster* unit = NN(FloorLayout::BuildMonster(root));
        unit->InitMonster(id);
        unit->mActionTurn = 0;
        return unit;
    }
    // Runs frames until the player has made `beats` more beats and played their actions out.
    void RunBeats(MonsterTurnPlayer* player, int beats) {
        const int target = player->GetBeatCount() + beats;
        for (int i = 0; i < 1000 && player->GetBeatCount() < target; ++i) Frame(0.05f);
        for (int i = 0; i < 12; ++i) Frame(0.05f);  // the action ends well inside the hold
    }
};

TEST_F(MonsterTurnPlayerTest, EachBeatIsOneTurnAndOneWholeAction) {
    auto* player = root->AddComponent<MonsterTurnPlayer>();
    UnitMonster* bat = Unit(M::BAT);
    UnitMonster* needle = Unit(M::NEEDLE_UP);
    player->AddUnit(bat);
    player->AddUnit(needle);
    std::vector<int> beats;
    player->SetOnBeat([&](int n) { beats.push_back(n); });
    Frame(MonsterTurnPlayer::HOLD_TIME / 2.0f);
    EXPECT_EQ(player->GetBeatCount(), 0) << "holds before the first beat";
    RunBeats(player, 3);
    EXPECT_EQ(beats, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bat->GetActionTurn(), 0);
    EXPECT_EQ(needle->GetActionTurn(), 3);
    // The needle's last frame on the turn before its thrust is the warning.
    EXPECT_EQ(needle->GetPoseIndex(), 1);
}

TEST_F(MonsterTurnPlayerTest, StrikesHitWhatAForwardStepWouldAndTheSlainComeBack) {
    auto* player = root->AddComponent<MonsterTurnPlayer>();
    player->SetHitEvery(1);
    UnitMonster* plant = Unit(M::PLANT);     // light on every turn
    UnitMonster* needle = Unit(M::NEEDLE_SIDE);  // attacks on every turn: never struck
    player->AddUnit(plant);
    player->AddUnit(needle);
    RunBeats(player, 1);
    EXPECT_EQ(plant->GetMonsterId(), M::ZERO) << "slashed and gone when the action ends";
    EXPECT_EQ(needle->GetMonsterId(), M::NEEDLE_SIDE);
    EXPECT_EQ(needle->GetHp(), 1);
    RunBeats(player, 1);
    EXPECT_EQ(plant->GetMonsterId(), M::ZERO) << "re-made, struck and gone again";
    player->SetHitEvery(0);
    RunBeats(player, 1);
    EXPECT_EQ(plant->GetMonsterId(), M::PLANT);
}

TEST_F(MonsterTurnPlayerTest, TheGalleryPlaysEveryKindByItsRules) {
    GalleryScene::Build(tree);
    Frame(0.0f);
    MonsterTurnPlayer* player = nullptr;
    std::vector<MonsterTurnPlayer*> found;
    tree.Root()->GetComponentsInChildren(found, true);
    // The turns page (one unit per kind) and the tower page (the whole ring).
    ASSERT_EQ(found.size(), 2u);
    player = found[0]->GetUnits().size() < found[1]->GetUnits().size() ? found[0] : found[1];
    const MonsterTurnPlayer* tower = player == found[0] ? found[1] : found[0];
    EXPECT_EQ(tower->GetUnits().size(), 11u * 11u);
    ASSERT_EQ(player->GetUnits().size(), static_cast<size_t>(M::NUM - M::MAGMA));
    // Show the page, then play a few beats: every unit's turn follows its own cycle.
    player->GetNode()->SetActive(true);
    RunBeats(player, 3);
    for (const UnitMonster* unit : player->GetUnits()) {
        const int interval = M::GetActionInterval(unit->GetMonsterId());
        EXPECT_EQ(unit->GetActionTurn(), 3 % interval) << M::GetName(unit->GetMonsterId(), true);
    }
}

} // namespace
