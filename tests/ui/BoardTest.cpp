/*
 * Calls the methods of the game's boards and ad buttons directly and reads the result back from
 * label texts, active nodes, played sounds and the data in Global. Each scene is put together by
 * hand under the root of a UiFixture, and labels, buttons and other boards go into public fields
 * before a method that uses them is called. Texts follow the language flag, so expected strings
 * are English until a test switches it off. Movement is stepped by handing seconds to
 * UpdateAction, without a frame loop.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ads/AdCoinButton.h"
#include "ads/RewardResultBar.h"
#include "ads/VideoAdsManager.h"
#include "engine/ui/Label.h"
#include "ranking/RankingBoard.h"
#include "shop/AdGuardBlock.h"
#include "shop/InfoBoard.h"
#include "ui/GhostBoard.h"
#include "ui/ReviewBoard.h"

namespace {

// Makes an empty label on a new child node. The parent's tree owns it; the pointer is for wiring
// it to a board and reading the text.
engine::Label* AddLabel(engine::Node* parent, const char* name) { return parent->CreateChild(name)->AddComponent<engine::Label>(""); }

TEST(InfoBoardTest, ShowsTheRecordLines) {
    UiFixture fx;
    auto* board = fx.root->AddComponent<InfoBoard>();
    board->TXT_PLAY_TIME = AddLabel(fx.root, "Time");
    board->TXT_COIN_NUM = AddLabel(fx.root, "Coin");
    board->TXT_BEST_SCORE = AddLabel(fx.root, "Best");

    // 3725 s = 1 * 3600 + 2 * 60 + 5. Hours are not padded, minutes and seconds take two digits.
    board->UpdatePlayTime(3725);
    EXPECT_EQ(board->TXT_PLAY_TIME->GetText(), "1:02:05");
    // The clock form in Japanese too.
    Global::Instance().SetEnglishFlg(false);
    board->UpdatePlayTime(59);
    EXPECT_EQ(board->TXT_PLAY_TIME->GetText(), "0:00:59");

    // The last digit of the score goes behind the F: 123 / 10 = 12 and 123 % 10 = 3 give 12F.3.
    // The scores 9 and 10 lie on either side of the carry.
    const std::pair<int, const char*> scores[] = {{123, "BEST SCORE 12F.3"}, {0, "BEST SCORE 0F.0"}, {9, "BEST SCORE 0F.9"}, {10, "BEST SCORE 1F.0"}};
    for (auto [score, want] : scores) {
        board->UpdateBestScore(score);
        EXPECT_EQ(board->TXT_BEST_SCORE->GetText(), want);
    }
    board->UpdateCoinNum(0);
    EXPECT_EQ(board->TXT_COIN_NUM->GetText(), "0G");
    board->UpdateCoinNum(1234);
    EXPECT_EQ(board->TXT_COIN_NUM->GetText(), "1234G");
}

TEST(AdGuardBlockTest, ThrowArchesRightAndHides) {
    UiFixture fx;
    engine::Node* blockNode = fx.root->CreateChild("AdGuard");
    auto* block = blockNode->AddComponent<AdGuardBlock>();
    block->InitAdGuardBlock(3);
    EXPECT_TRUE(blockNode->IsActiveSelf());

    // Starts the countdown at ACTION_TIME; the movement itself comes from UpdateAction.
    block->DoAction();
    EXPECT_FLOAT_EQ(block->mActionCount, AdGuardBlock::ACTION_TIME);
    // The three steps add up to 0.25 + 0.125 + 0.125 = 0.5 s, the length of the throw. x grows
    // evenly, 12 after 0.25 s and 18 after 0.375 s, and half way through the block has turned by
    // -180 degrees.
    block->UpdateAction(0.25f);
    EXPECT_NEAR(blockNode->GetLocalPosition().x, 12.0f, 1e-4f);
    EXPECT_NEAR(blockNode->GetLocalPosition().y, 12.0f, 1e-4f);
    EXPECT_NEAR(blockNode->GetLocalRotation(), -180.0f, 1e-3f);
    block->UpdateAction(0.125f);
    EXPECT_NEAR(blockNode->GetLocalPosition().x, 18.0f, 1e-4f);
    EXPECT_TRUE(blockNode->IsActiveSelf());
    block->UpdateAction(0.125f);
    // The block hides in the step that uses up the counter, which ends at exactly 0 and not below.
    EXPECT_FALSE(blockNode->IsActiveSelf());
    EXPECT_FLOAT_EQ(block->mActionCount, 0.0f);

    // The next title puts it back, upright, at its origin.
    block->InitAdGuardBlock(2);
    // The throw left the node hidden, shifted and turned, so each of these has to be put back by
    // InitAdGuardBlock.
    EXPECT_TRUE(blockNode->IsActiveSelf());
    EXPECT_FLOAT_EQ(blockNode->GetLocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(blockNode->GetLocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(blockNode->GetLocalRotation(), 0.0f);
    // Idle: frames move nothing.
    block->UpdateAction(1.0f);
    EXPECT_TRUE(blockNode->IsActiveSelf());
    EXPECT_FLOAT_EQ(blockNode->GetLocalPosition().x, 0.0f);
}

// Adds a ghost board with its two labels and the button that belongs to it. The maps it compares
// live in Global, not in the board.
struct GhostFixture : UiFixture {
    GhostFixture() {
        boardNode = root->CreateChild("GhostBoard");
        board = boardNode->AddComponent<GhostBoard>();
        board->TXT_OLD_LAST_FLOOR = AddLabel(boardNode, "Old");
        board->TXT_NEW_LAST_FLOOR = AddLabel(boardNode, "New");
        // A child of the root and not of the board, so hiding the board does not hide the button,
        // and the tests can tell the two apart.
        board->BTN_GHOST = root->CreateChild("BtnGhost");
        // Starts closed, so that opening the board has a visible effect.
        boardNode->SetActive(false);
    }
    ShareData& Share() { return Global::Instance().GetShareData(); }
    engine::Node* boardNode = nullptr;
    GhostBoard* board = nullptr;
};

TEST(GhostBoardTest, OpenComparesOldAndNewGhost) {
    GhostFixture fx;
    // The key is a floor and the value its seconds. The text shows the highest key and the rounded
    // sum of the values.
    fx.Share().mPlayLogMap = {{1, 10.2f}, {2, 20.0f}, {3, 11.3f}};  // 41.5 s rounds up
    fx.board->OpenGhostBoard();
    EXPECT_TRUE(fx.board->IsOpenGhostBoard());
    // The ghost map is still empty here, which reads as floor 0 in 0 seconds.
    EXPECT_EQ(fx.board->TXT_OLD_LAST_FLOOR->GetText(), "Old ghost : 0F (0sec)");
    EXPECT_EQ(fx.board->TXT_NEW_LAST_FLOOR->GetText(), "New ghost : 3F (42sec)");

    Global::Instance().SetEnglishFlg(false);
    fx.Share().mGhostTimeMap = {{5, 30.0f}, {4, 11.4f}};  // 41.4 s rounds down; highest floor, not last key read
    // Opening again while the board is already open writes both texts anew, which brings in the
    // changed map and language.
    fx.board->OpenGhostBoard();
    EXPECT_EQ(fx.board->TXT_OLD_LAST_FLOOR->GetText(), "前回　5階突破（41秒）");
    EXPECT_EQ(fx.board->TXT_NEW_LAST_FLOOR->GetText(), "今回　3階突破（42秒）");
}

TEST(GhostBoardTest, YesMakesThisRunTheGhost) {
    GhostFixture fx;
    fx.Share().mGhostTimeMap = {{1, 5.0f}};
    fx.Share().mPlayLogMap = {{1, 3.0f}, {2, 4.0f}};
    fx.board->OpenGhostBoard();
    fx.board->BtnYes();
    const std::map<int, float> run = {{1, 3.0f}, {2, 4.0f}};
    // The ghost now equals the run, and the old 5.0 s for floor 1 is gone.
    EXPECT_EQ(fx.Share().mGhostTimeMap, run);
    // Accepting hides the button as well as the board; refusing or closing leaves the button on,
    // as the next test checks.
    EXPECT_FALSE(fx.board->BTN_GHOST->IsActiveSelf());
    EXPECT_FALSE(fx.board->IsOpenGhostBoard());
    EXPECT_EQ(fx.SeCount(SoundId::SE_CREATE_GHOST), 1);
}

TEST(GhostBoardTest, NoAndCloseLeaveBothMaps) {
    GhostFixture fx;
    // Copies kept outside the shared data, so that both maps can be compared after the board was
    // left in two ways.
    const std::map<int, float> ghost = {{1, 5.0f}};
    const std::map<int, float> log = {{1, 3.0f}, {2, 4.0f}};
    fx.Share().mGhostTimeMap = ghost;
    fx.Share().mPlayLogMap = log;
    fx.board->OpenGhostBoard();
    fx.board->BtnNo();
    EXPECT_FALSE(fx.board->IsOpenGhostBoard());
    EXPECT_EQ(fx.SeCount(SoundId::SE_CANCEL), 1);
    fx.board->OpenGhostBoard();
    fx.board->CloseGhostBoard();
    EXPECT_FALSE(fx.board->IsOpenGhostBoard());
    EXPECT_EQ(fx.Share().mGhostTimeMap, ghost);
    EXPECT_EQ(fx.Share().mPlayLogMap, log);
    EXPECT_TRUE(fx.board->BTN_GHOST->IsActiveSelf());
    // Open is a matter of the scene: a hidden parent hides the board.
    fx.board->OpenGhostBoard();
    fx.root->SetActive(false);
    EXPECT_FALSE(fx.board->IsOpenGhostBoard());
}

TEST(ReviewBoardTest, OpensAndClosesSilently) {
    UiFixture fx;
    engine::Node* node = fx.root->CreateChild("Review");
    auto* board = node->AddComponent<ReviewBoard>();
    node->SetActive(false);
    board->OpenReviewBoard();
    EXPECT_TRUE(node->IsActiveSelf());
    board->BtnReviewNo();
    EXPECT_FALSE(node->IsActiveSelf());
    // Covers opening and closing together, since both calls come before the check.
    EXPECT_TRUE(fx.audio->Events().empty());
}

// Boards whose features come later say no and never count as open.
TEST(ClosedBoardTest, RankingSaysNoAndStaysClosed) {
    UiFixture fx;
    auto* ranking = fx.root->CreateChild("Ranking")->AddComponent<RankingBoard>();

    ResultData rd;
    rd.mScore = 57;
    ranking->OpenRankingBoard(rd);
    EXPECT_FALSE(ranking->IsOpenRankingBoard());
    // The refusal is heard as SE_NG. The check for zero SE_OK below makes sure that the usual
    // sound of opening does not play along with it.
    EXPECT_EQ(fx.SeCount(SoundId::SE_NG), 1);
    EXPECT_EQ(fx.SeCount(SoundId::SE_OK), 0);
}

TEST(AdCoinButtonTest, BonusAndMessages) {
    // The bonus is the next multiple of ten above the base: 57 gives 60, and an exact multiple
    // also moves up, 10 to 20. A base of 0 therefore still pays 10.
    const std::pair<int, int> cases[] = {{0, 10}, {9, 10}, {10, 20}, {57, 60}, {123, 130}};
    for (auto [base, want] : cases) EXPECT_EQ(AdCoinButton::CalcBonusCoin(base), want) << base;
    EXPECT_EQ(AdCoinButton::CreateMessage(60, true), "Watch the ads → Coin +60G");
    EXPECT_EQ(AdCoinButton::CreateMessage(60, false), "動画広告を見てコイン+60Gゲット");
    // The two numbers are the coins before and after the bonus, not the bonus itself.
    EXPECT_EQ(RewardResultBar::CreateMessage(5, 65, true), "Get the bonus!　5G → 65G");
    EXPECT_EQ(RewardResultBar::CreateMessage(5, 65, false), "ボーナス獲得！　5G → 65G");
}

TEST(AdCoinButtonTest, PressWithoutVideoOnlyHides) {
    UiFixture fx;
    // The manager is shared by the whole program, so it is reset before the test and again at the
    // end.
    VideoAdsManager::ResetInstance();
    // Set up with false, after which no reward video is loaded; the check near the end confirms
    // it.
    VideoAdsManager::Instance().InitVideoAdsManager(false);
    engine::Node* node = fx.root->CreateChild("AdCoin");
    auto* btn = node->AddComponent<AdCoinButton>();
    btn->TXT_MESSAGE = AddLabel(node, "Msg");
    btn->InitAdCoinButton(57);
    EXPECT_EQ(btn->TXT_MESSAGE->GetText(), "Watch the ads → Coin +60G");
    // Read before the press, so the test does not depend on the starting balance.
    const int coins = Global::Instance().GetSystemSD().mCoinNum;
    btn->BtnAction();
    EXPECT_FALSE(node->IsActiveSelf());
    EXPECT_EQ(Global::Instance().GetSystemSD().mCoinNum, coins);
    EXPECT_FALSE(VideoAdsManager::Instance().IsRewardLoaded());
    VideoAdsManager::ResetInstance();
}

TEST(AdCoinButtonTest, CompletedVideoPaysAndReports) {
    UiFixture fx;
    engine::Node* node = fx.root->CreateChild("AdCoin");
    auto* btn = node->AddComponent<AdCoinButton>();
    auto* info = fx.root->CreateChild("Info")->AddComponent<InfoBoard>();
    info->TXT_COIN_NUM = AddLabel(fx.root, "Coin");
    engine::Node* barNode = fx.root->CreateChild("Bar");
    auto* bar = barNode->AddComponent<RewardResultBar>();
    bar->TXT_MESSAGE = AddLabel(barNode, "Msg");
    barNode->SetActive(false);
    // Both have to be set before the callback runs, since it refreshes the coin label and opens
    // the result bar through them.
    btn->INFO_BOARD = info;
    btn->REWARD_RESULT_BAR = bar;
    Global::Instance().GetSystemSD().mCoinNum = 5;
    btn->InitAdCoinButton(57);
    // Calls the callback directly, in place of playing a video. The amount was fixed by
    // InitAdCoinButton: a base of 57 gives 60, so 5 coins become 65.
    btn->AdsCallbackSuccess(true);
    EXPECT_EQ(Global::Instance().GetSystemSD().mCoinNum, 65);
    EXPECT_EQ(info->TXT_COIN_NUM->GetText(), "65G");
    EXPECT_TRUE(barNode->IsActiveSelf());
    EXPECT_EQ(bar->TXT_MESSAGE->GetText(), "Get the bonus!　5G → 65G");
    EXPECT_EQ(fx.SeCount(SoundId::SE_BUY), 1);
    bar->HideRewardResultBar();
    EXPECT_FALSE(barNode->IsActiveSelf());
}

} // namespace
