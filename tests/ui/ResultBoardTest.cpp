#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Label.h"
#include "layout/FloorLayout.h"
#include "ui/ResultBoard.h"
#include "world/MonsterId.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

namespace {

struct ResultFixture : UiFixture {
    ResultFixture() {
        engine::Node* node = root->CreateChild("ResultBoard");
        board = node->AddComponent<ResultBoard>();
        board->TXT_NEW_RECORD = Label(node, "NewRecord");
        board->TXT_SCORE = Label(node, "Score");
        board->TXT_MESSAGE = Label(node, "Message");
        board->TXT_ACTION_TURN = Label(node, "Turn");
        board->UNIT_HERO = FloorLayout::BuildHero(node);
        board->UNIT_MONSTER = FloorLayout::BuildMonster(node);
    }
    static engine::Label* Label(engine::Node* parent, const char* name) {
        return parent->CreateChild(name)->AddComponent<engine::Label>("");
    }
    static ResultData Result(int score, float playTime, int coin, MonsterId::ID attacker, int lastDir, bool newRecord) {
        ResultData rd;
        rd.mScore = score;
        rd.mPlayTime = playTime;
        rd.mCoin = coin;
        rd.mAttackerMnsId = attacker;
        rd.mLastMoveDir = lastDir;
        rd.mNewRecordFlg = newRecord;
        return rd;
    }
    ResultBoard* board = nullptr;
};

TEST(ResultBoardTest, FillsScoreMessageAndUnits) {
    ResultFixture fx;
    Global::Instance().GetSystemSD().mSkinWeaponId = 3;
    fx.board->InitResultBoard(ResultFixture::Result(123, 41.5f, 7, MonsterId::BAT, 1, true));
    EXPECT_TRUE(fx.board->TXT_NEW_RECORD->GetNode()->IsActiveSelf());
    EXPECT_EQ(fx.board->TXT_SCORE->GetText(), " 12F.3step !!");
    EXPECT_EQ(fx.board->TXT_MESSAGE->GetText(), " - Time : 42sec.\r\n - Coin : 7G.\r\n - Last : Bat clash.");
    EXPECT_EQ(fx.board->UNIT_MONSTER->GetMonsterId(), MonsterId::BAT);
    EXPECT_TRUE(fx.board->UNIT_MONSTER->IsLeft());
    EXPECT_FALSE(fx.board->UNIT_HERO->IsLeft());

    Global::Instance().SetEnglishFlg(false);
    fx.board->InitResultBoard(ResultFixture::Result(123, 41.4f, 7, MonsterId::MAGMA, -1, false));
    EXPECT_FALSE(fx.board->TXT_NEW_RECORD->GetNode()->IsActiveSelf());
    EXPECT_EQ(fx.board->TXT_SCORE->GetText(), " 12階3歩に到達！！");
    EXPECT_EQ(fx.board->TXT_MESSAGE->GetText(), " ・プレイ時間　41秒\r\n ・取得コイン　7Ｇ\r\n ・最後は、背後からの攻撃に敗れた。");
    EXPECT_EQ(fx.board->UNIT_MONSTER->GetMonsterId(), MonsterId::MAGMA);
}

TEST(ResultBoardTest, MiniatureCountsTheMonsterTurns) {
    ResultFixture fx;
    fx.board->InitResultBoard(ResultFixture::Result(57, 10.0f, 0, MonsterId::BAT, 1, false));
    const int interval = MonsterId::GetActionInterval(MonsterId::BAT);
    ASSERT_GT(interval, 1);
    fx.board->mActionCount = 0.0f;
    int prev = -1;
    for (int tick = 0; tick < interval * 2; ++tick) {
        fx.board->UpdateMiniature(0.01f);  // the count ran out: one tick
        const int shown = std::stoi(fx.board->TXT_ACTION_TURN->GetText());
        EXPECT_EQ(shown, fx.board->UNIT_MONSTER->GetActionTurn() + 1);
        EXPECT_GE(shown, 1);
        EXPECT_LE(shown, interval);
        if (prev > 0) {
            EXPECT_EQ(shown, prev % interval + 1);
        }
        prev = shown;
        EXPECT_FLOAT_EQ(fx.board->mActionCount, ResultBoard::ACTION_INTERVAL);
        EXPECT_EQ(fx.board->UNIT_HERO->GetAction(), UnitHero::HOP);
        // Within the second nothing ticks.
        fx.board->UpdateMiniature(0.5f);
        EXPECT_EQ(std::stoi(fx.board->TXT_ACTION_TURN->GetText()), shown);
        fx.board->mActionCount = 0.0f;
    }
}

TEST(ResultBoardTest, SingleTurnMonsterStaysAtOne) {
    // The slime acts on every move: its counter never leaves 1.
    const MonsterId::ID single = MonsterId::SLIME;
    ASSERT_EQ(MonsterId::GetActionInterval(single), 1);
    ResultFixture fx;
    fx.board->InitResultBoard(ResultFixture::Result(11, 1.0f, 0, single, 1, false));
    for (int tick = 0; tick < 3; ++tick) {
        fx.board->mActionCount = 0.0f;
        fx.board->UpdateMiniature(0.01f);
        EXPECT_EQ(fx.board->TXT_ACTION_TURN->GetText(), "1");
    }
}

} // namespace
