/*
 * Runs one game from title to retry as a timed state machine and carries out the hero's moves.
 * Each frame UpdateWorldManager advances the current state first and the running animation second;
 * taps arrive separately through the Btn methods, which advance the monsters by one turn, decide
 * the outcome and start the next animation. Both sides share the hero's floor and step, the result
 * data and the action timer. A position is compared as floor * 10 + step, so score, magma height
 * and progress ring use one scale, on which a run starts at 10. Scene pointers are checked for
 * null before use, so a missing board or button is skipped.
 */
#include "world/WorldManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdCoinButton.h"
#include "ads/AdMobManager.h"
#include "ads/RewardResultBar.h"
#include "ads/VideoAdsManager.h"
#include "audio/AudioManager.h"
#include "data/Global.h"
#include "data/ShopItemId.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "input/InputPanelManager.h"
#include "ranking/RankingBoard.h"
#include "shop/AdGuardBlock.h"
#include "shop/InfoBoard.h"
#include "shop/ShopBoard.h"
#include "text/UnitSpriteMaster.h"
#include "ui/OptionBoard.h"
#include "ui/ResultBoard.h"
#include "ui/ReviewBoard.h"
#include "ui/ShareRoutine.h"
#include "world/Floor.h"
#include "world/FloorManager.h"
#include "world/GameCalcUtil.h"
#include "world/GameConst.h"
#include "world/RandomManager.h"
#include "world/ScoreProgressRing.h"
#include "world/StageManager.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

namespace {

SystemSaveData& Record() { return Global::Instance().GetSystemSD(); }
ShareData& Share() { return Global::Instance().GetShareData(); }
void PlaySe(SoundId::ID id) { AudioManager::Instance().PlayOneShotSe(id); }

// Keeps the current x scale, so a caller can fold a node vertically without knowing its width.
void SetScaleY(engine::Node* node, float sy) {
    if (node != nullptr) node->SetLocalScale(node->GetLocalScale().x, sy);
}
void SetScale(engine::Node* node, float sx, float sy) {
    if (node != nullptr) node->SetLocalScale(sx, sy);
}
void SetActive(engine::Node* node, bool active) {
    if (node != nullptr) node->SetActive(active);
}
// Turns a possibly null component into a possibly null node, so the result can go straight into
// the setters above without a check at the call.
template <class T>
engine::Node* NodeOf(T* component) {
    return component != nullptr ? component->GetNode() : nullptr;
}

// The action value is the index into the table, so the order of the names matters. A value outside
// 0 to 11 reads as ZERO.
const char* ActionName(int action) {
    static const char* const names[] = {"ZERO",        "HOP",          "STEP_FRONT",     "STEP_BACK",
                                        "GO_NEXT_FLOOR", "DEATH_FRONT", "DEATH_BACK",     "DEATH_HOP",
                                        "DEATH_ATTACK", "DEATH_MAGMA",  "ATTACK_THROUGH", "ATTACK_REFLECT"};
    return action >= 0 && action < 12 ? names[action] : "ZERO";
}

// Indexed by the id's value like the action names. The table holds 23 names, and the bound is
// MonsterId::NUM, so a new kind needs its name added here at the same position.
const char* MonsterName(MonsterId::ID id) {
    static const char* const names[] = {"ZERO",     "MAGMA", "COIN",   "COIN_EFFECT", "UNKNOWN",    "NEEDLE_SIDE",
                                        "NEEDLE_UP", "NEEDLE_DOWN", "SLIME", "PLANT", "FLAME",      "CACTUS",
                                        "MUSH",     "BAT",   "MOLER",  "GHOST",       "GLOOM",      "MUDEYE",
                                        "MANEATER", "DRILLSLIME", "JELLY", "MIMIC", "COPTER"};
    const int i = static_cast<int>(id);
    return i >= 0 && i < MonsterId::NUM ? names[i] : "ZERO";
}

} // namespace

// ---------------------------------------------------------------- public entry points

void WorldManager::InitWorldManager() {
    // The dumper is registered before the first state change, so that the opening of the title is
    // already reported.
    EnableStateDump();
    ChangeState(TITLE_OPEN);
}

// Handles the state before the animation, so an action started by the state code, such as the
// title hop or the magma death, already advances in the same frame.
void WorldManager::UpdateWorldManager(float deltaTime) {
    // The option board freezes the whole run, the move-interval timer included.
    if (OPTION_BOARD != nullptr && OPTION_BOARD->mOpenFlg) return;

    mActionIntervalCheckTimer += deltaTime;
    UpdateByState(deltaTime);

    // The ratio is the share of the action still to run, falling from 1 to 0. Because the timer is
    // clamped at 0 and tested before it is lowered, the last call passes exactly 0, which lets the
    // hero and the floors finish the action.
    if (mActionTimeNow > 0.0f) {
        mActionTimeNow = std::max(mActionTimeNow - deltaTime, 0.0f);
        const float ratio = mActionTimeMax > 0.0f ? mActionTimeNow / mActionTimeMax : 0.0f;
        if (UNIT_HERO != nullptr) UNIT_HERO->UpdateObj(ratio);
        if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->UpdateFloorManager(ratio);
    }
}

void WorldManager::UpdateWorldManagerBySec() {
    if (INFO_BOARD != nullptr) INFO_BOARD->UpdatePlayTime(Record().mTotalPlayTime);
}

// Closes one board per press, in the order ranking, shop, option. With none of them open, the same
// key opens the option board instead.
void WorldManager::BackKeyAction() {
    if (RANKING_BOARD != nullptr && RANKING_BOARD->IsOpenRankingBoard()) {
        RANKING_BOARD->BtnCloseRankingBoard();
    } else if (SHOP_BOARD != nullptr && SHOP_BOARD->mOpenFlg) {
        SHOP_BOARD->BtnCloseShopBoard();
    } else if (OPTION_BOARD != nullptr && OPTION_BOARD->mOpenFlg) {
        OPTION_BOARD->BtnCloseOptionBoard();
    } else if (OPTION_BOARD != nullptr) {
        OPTION_BOARD->BtnOpenOptionBoard();
    }
}

void WorldManager::BtnResultClose() {
    // A second tap on retry while the board already folds away would restart the fold and the
    // retry timer; only the result screen itself answers.
    if (mState != RESULT_OPEN && mState != RESULT_MAIN) return;
    ChangeState(RESULT_CLOSE);
}

void WorldManager::OpenRankingBoard() {
    if (RANKING_BOARD != nullptr) RANKING_BOARD->OpenRankingBoard(mResultData);
}

void WorldManager::DoTweet() {
    PlaySe(SoundId::SE_OK);
    ShareRoutine::StartTweet(mResultData);
}

// ---------------------------------------------------------------- states

void WorldManager::ChangeState(STATE state) {
    mState = state;
    mStateTime = 0.0f;
    SystemSaveData& ssd = Record();

    switch (state) {
    case TITLE_OPEN: {
        const std::string& name = ssd.mPlayerName;
        UnitSpriteMaster::SetBrambelVisual(name.find("ブランベル") != std::string::npos ||
                                           name.find("riz") != std::string::npos);

        // The curtain starts at full height and covers the scene while everything below is reset;
        // UpdateByState then folds it away.
        SetScaleY(NodeOf(IMG_CURTAIN), 1.0f);
        mStateTime = CURTAIN_MOVE_SPEED;

        if (STAGE_MANAGER != nullptr) STAGE_MANAGER->InitStageManager();
        if (UNIT_HERO != nullptr) {
            UNIT_HERO->InitObj();
            UNIT_HERO->SetWeaponSkin(ssd.mSkinWeaponId);
            UNIT_HERO->SetArmorSkin(ssd.mSkinArmorId);
            UNIT_HERO->SetLeftFlg(false);
        }

        mResultData.InitResultData();
        mMagmaPosition = 0.0f;
        mMagmaCache = 0;

        mFloorNum = 1;
        mStepNum = 0;
        // Divisor of the progress ring. Subtracting 10 removes the starting position, so a best
        // score of 57 gives 47 and the ring reaches 1 exactly at 57. The minimum of 8 keeps the
        // divisor positive for a first run or a very low best.
        mProgressBunbo = static_cast<float>(std::max(ssd.mBestScore - 10, 8));
        mFloorPassTime = 0.0f;

        if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->InitFloorManager(1);
        if (UNIT_HERO != nullptr) UNIT_HERO->SetPos(1, 0, 0.0f);

        mGhostFloorNum = 1;
        // The full time and the countdown start equal; UpdateGhost needs both to work out how far
        // through the floor the ghost is. A time of 0 leaves the ghost standing from the start.
        mGhostFloorPassCount = mGhostFloorPassTime = Share().GetGhostPassTime(1);
        Share().ResetPlayLogMap();

        if (SCORE_PROGRESS_RING != nullptr) SCORE_PROGRESS_RING->InitProgressRing();
        if (INFO_BOARD != nullptr) {
            INFO_BOARD->UpdatePlayTime(ssd.mTotalPlayTime);
            INFO_BOARD->UpdateBestScore(ssd.mBestScore);
            INFO_BOARD->UpdateCoinNum(ssd.mCoinNum);
        }

        SetActive(NodeOf(RESULT_BOARD), false);
        SetActive(RESULT_BUTTONS, false);
        SetActive(SHOP_BUTTON, true);
        UpdateShopIntroduction();
        // The button is active but has no size yet; it grows during the second half of the
        // curtain's opening.
        SetScale(SHOP_BUTTON, 0.0f, 0.0f);

        if (AD_GUARD_BLOCK != nullptr) AD_GUARD_BLOCK->InitAdGuardBlock(ssd.CalcRestPlayNumForAd());
        // Requested now so that an interstitial can be ready when RETRY asks for one at the end of
        // the run.
        if (!AdMobManager::Instance().IsLoadedInterstitial()) AdMobManager::Instance().LoadInterstitial();
        break;
    }
    case TITLE_MAIN:
        mStateTime = TITLE_BEAT_TIME;
        // The hero's last animation plays again under the title.
        mActionTimeNow = mActionTimeMax;
        break;
    case GAME_START:
        // Taken over once per run. The number is used as a height in steps: while the magma is
        // below it, the magma rises at a quarter of its speed.
        mMagmaGuardNum = static_cast<float>(ssd.mMagmaGuardNum);
        mStateTime = 0.3f;
        if (AD_GUARD_BLOCK != nullptr) AD_GUARD_BLOCK->DoAction();
        PlaySe(SoundId::SE_THROW_BLOCK);
        ssd.AddTotalPlayNum();
        AudioManager::Instance().PlayBgm(ssd.GetBgmId(), true);
        break;
    case GAME_MAIN:
        break;
    case GAME_DAMAGE:
        // One second for the death animation to be seen before the curtain falls. Taps are ignored
        // from here on, since BtnBeforeProcess accepts only the title and the two running states.
        mStateTime = 1.0f;
        AudioManager::Instance().StopBgm();
        SetActive(SHOP_BUTTON, false);
        break;
    case GAME_OVER:
        // The same curtain image serves as the dimmed background of the result: it starts folded,
        // with its own opacity, and grows down in this state.
        SetScaleY(NodeOf(IMG_CURTAIN), 0.0f);
        if (IMG_CURTAIN != nullptr) IMG_CURTAIN->SetOpacity(RESULT_CURTAIN_OPACITY);
        mStateTime = CURTAIN_MOVE_SPEED;
        AudioManager::Instance().PlayBgm(SoundId::JINGLE_GAME_OVER, false);
        break;
    case RESULT_OPEN: {
        mStateTime = 0.6f;
        engine::Node* board = NodeOf(RESULT_BOARD);
        SetActive(board, true);
        SetScale(board, 1.0f, 0.0f);

        // Must come before InitResultBoard, because the board is filled from mResultData and needs
        // the new-record flag already set.
        if (ssd.UpdateBestScore(mResultData.mScore)) {
            if (INFO_BOARD != nullptr) INFO_BOARD->UpdateBestScore(mResultData.mScore);
            mResultData.mNewRecordFlg = true;
        }

        if (RESULT_BOARD != nullptr) RESULT_BOARD->InitResultBoard(mResultData);
        SetActive(RESULT_BUTTONS, true);
        SetActive(BTN_RESULT_GHOST, true);
        if (REWARD_RESULT_BAR != nullptr) REWARD_RESULT_BAR->HideRewardResultBar();

        // The draw is made only when a reward could be offered at all, as the rule reads.
        const bool offerReward = VideoAdsManager::Instance().mRewardLoadFlg && !ssd.IsShowAdPlayNum() &&
                                 RandomManager::Instance().GetFloatRand(0.0f, 1.0f) < GameConst::REWARD_ADS_RATIO;
        if (offerReward) {
            SetActive(NodeOf(BTN_AD_COIN), true);
            if (BTN_AD_COIN != nullptr) BTN_AD_COIN->InitAdCoinButton(mResultData.mCoin);
        } else {
            SetActive(NodeOf(BTN_AD_COIN), false);
            // The review board opens only when no reward is offered, on a new record and after
            // more than 10 plays. The flag is set in the save data before the board opens, so the
            // request is not repeated.
            if (mResultData.mNewRecordFlg && ssd.mTotalPlayNum > 10 && !ssd.mReviewRequestFlg) {
                ssd.mReviewRequestFlg = true;
                if (REVIEW_BOARD != nullptr) REVIEW_BOARD->OpenReviewBoard();
            }
        }
        SetScale(RESULT_BUTTONS, 1.0f, 0.0f);
        break;
    }
    case RESULT_MAIN:
        break;
    case RESULT_CLOSE:
        mStateTime = 0.1f;
        // Retry may be tapped while the board is still unfolding, so it is put at full height
        // first and the fold starts from a known size.
        SetScale(NodeOf(RESULT_BOARD), 1.0f, 1.0f);
        if (SCORE_PROGRESS_RING != nullptr) SCORE_PROGRESS_RING->SetProgressRatio(0.0f);
        break;
    case RETRY:
        mStateTime = 1.0f;
        break;
    case ZERO:
        break;
    }

    // Starts the countdown at the full length chosen above, so the first ratio in UpdateByState is
    // measured from 1.
    mStateCount = mStateTime;
    NotifyStateChanged("state");
}

// Plays the current state's transition. s is the share of the state's time left, from just under 1
// down to 0, and stays 0 in states without a timer. The frame in which it reaches 0 sets the final
// scales exactly and moves on, so a long frame cannot leave something half folded.
void WorldManager::UpdateByState(float deltaTime) {
    float s = 0.0f;
    if (mStateCount > 0.0f) {
        mStateCount = std::max(mStateCount - deltaTime, 0.0f);
        s = mStateTime > 0.0f ? mStateCount / mStateTime : 0.0f;
    }

    switch (mState) {
    case TITLE_OPEN:
        if (s > 0.0f) {
            SetScaleY(NodeOf(IMG_CURTAIN), s);
            // The shop button stays hidden until half the time is gone and then grows to full
            // size: at s = 0.25 it is at 0.5.
            const float k = s > 0.5f ? 0.0f : 1.0f - 2.0f * s;
            SetScale(SHOP_BUTTON, k, k);
        } else {
            SetScaleY(NodeOf(IMG_CURTAIN), 0.0f);
            SetScale(SHOP_BUTTON, 1.0f, 1.0f);
            ChangeState(TITLE_MAIN);
        }
        break;
    case TITLE_MAIN:
        // The first move off step 0 starts the run; hops on the spot leave the title running.
        if (mStepNum > 0) {
            ChangeState(GAME_START);
        } else if (s <= 0.0f) {
            // The beat restarts by refilling the countdown alone. Going through ChangeState would
            // send a state notification on every beat. mStateTime still holds the same length, so
            // s stays correct.
            mStateCount = TITLE_BEAT_TIME;
            if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->UpdateMagmaVolume(0, 0, TITLE_BEAT_TIME);
            if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::HOP);
            if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->UpdateMonstersActionTurn();
            mActionTimeNow = mActionTimeMax;
            if (INPUT_PANEL_MANAGER != nullptr) INPUT_PANEL_MANAGER->DoDemoFlash();
        }
        break;
    case GAME_START:
        if (s > 0.0f) {
            SetScale(SHOP_BUTTON, s, s);
        } else {
            SetActive(SHOP_BUTTON, false);
            ChangeState(GAME_MAIN);
        }
        break;
    case GAME_MAIN:
        // The clocks, the magma and the ghost run only in this state, so time spent on the title
        // or in the short start transition does not count.
        mResultData.mPlayTime += deltaTime;
        mFloorPassTime += deltaTime;
        UpdateMagma(deltaTime);
        UpdateGhost(deltaTime);
        if (STAGE_MANAGER != nullptr) STAGE_MANAGER->UpdateStageManager(deltaTime);
        break;
    case GAME_DAMAGE:
        if (s <= 0.0f) ChangeState(GAME_OVER);
        break;
    case GAME_OVER:
        if (s > 0.0f) {
            SetScaleY(NodeOf(IMG_CURTAIN), 1.0f - s);
        } else {
            SetScaleY(NodeOf(IMG_CURTAIN), 1.0f);
            ChangeState(RESULT_OPEN);
        }
        break;
    case RESULT_OPEN: {
        engine::Node* board = NodeOf(RESULT_BOARD);
        // The 0.6 seconds are split into quarters: wait, unfold the board, hold, unfold the
        // buttons. At s = 0.6 the board is at 1 - 4 * 0.1 = 0.6 of its height, and at s = 0.1 the
        // buttons are at 0.6 of theirs.
        if (s > 0.75f) {
            // The board waits a moment before it unfolds.
        } else if (s > 0.5f) {
            SetScale(board, 1.0f, 1.0f - 4.0f * (s - 0.5f));
            SetScale(RESULT_BUTTONS, 1.0f, 0.0f);
        } else if (s > 0.25f) {
            SetScale(board, 1.0f, 1.0f);
            SetScale(RESULT_BUTTONS, 1.0f, 0.0f);
        } else if (s > 0.0f) {
            SetScale(board, 1.0f, 1.0f);
            SetScale(RESULT_BUTTONS, 1.0f, 1.0f - 4.0f * s);
        } else {
            SetScale(board, 1.0f, 1.0f);
            SetScale(RESULT_BUTTONS, 1.0f, 1.0f);
            ChangeState(RESULT_MAIN);
        }
        break;
    }
    case RESULT_MAIN:
        break;
    case RESULT_CLOSE:
        if (s > 0.0f) {
            SetScale(NodeOf(RESULT_BOARD), 1.0f, s);
            SetScale(RESULT_BUTTONS, 1.0f, s);
        } else {
            SetScale(NodeOf(RESULT_BOARD), 1.0f, 0.0f);
            SetScale(RESULT_BUTTONS, 1.0f, 0.0f);
            ChangeState(RETRY);
        }
        break;
    case RETRY:
        if (s > 0.0f) {
            // Darkens the curtain from half to full opacity, so the scene is completely covered
            // when TITLE_OPEN resets it.
            if (IMG_CURTAIN != nullptr) IMG_CURTAIN->SetOpacity(0.5f + 0.5f * (1.0f - s));
        } else {
            SystemSaveData& ssd = Record();
            if (ssd.IsShowAdPlayNum() && AdMobManager::Instance().IsLoadedInterstitial()) {
                Share().mRankingDataDownloadReserveFlg = true;
                AdMobManager::Instance().ShowInterstitial();
            } else {
                AudioManager::Instance().PlayBgm(SoundId::BGM_TITLE, true);
            }
            if (IMG_CURTAIN != nullptr) IMG_CURTAIN->SetOpacity(1.0f);
            ChangeState(TITLE_OPEN);
        }
        break;
    case ZERO:
        break;
    }
}

// Raises the magma by v steps per second: 1 at the start and 2 after 100 seconds of play, before
// the guards' reduction. Drawing and the death test use the nearest whole step and run only when
// that step changes.
void WorldManager::UpdateMagma(float deltaTime) {
    float v = 1.0f + 0.01f * mResultData.mPlayTime;
    // The guards slow the magma through the bottom steps of floor 0.
    if (mMagmaPosition < mMagmaGuardNum) v *= 0.25f;
    mMagmaPosition += v * deltaTime;

    // Rounds to the nearest step: a position of 12.5 gives 13, which is floor 1, step 3. The
    // duration passed along below, 1 / v, is the time the magma needs for one step at its present
    // speed, so the drawn rise keeps pace.
    const int c = static_cast<int>(mMagmaPosition + 0.5f);
    if (c == mMagmaCache) return;
    mMagmaCache = c;
    if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->UpdateMagmaVolume(c / 10, c % 10, 1.0f / v);

    // The hero survives while the magma is level with his step and dies once it is above. Standing
    // at the start, position 10, he is caught when c becomes 11.
    if (mFloorNum * 10 + mStepNum < c) {
        PlaySe(SoundId::SE_DEATH);
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::DEATH_MAGMA);
        mActionTimeNow = mActionTimeMax;
        mResultData.mAttackerMnsId = MonsterId::MAGMA;
        // 0 marks a death that did not come from stepping forward or back; those are recorded as 1
        // and -1.
        mResultData.mLastMoveDir = 0;
        ChangeState(GAME_DAMAGE);
    }
}

// Moves the ghost through the recorded floor times. When a floor's time is used up it goes to the
// next floor and loads that time; if none is stored, the countdown is no longer positive, the
// ghost is placed once at the floor's start and later calls return at once.
void WorldManager::UpdateGhost(float deltaTime) {
    if (mGhostFloorPassCount <= 0.0f) return;
    mGhostFloorPassCount -= deltaTime;
    if (mGhostFloorPassCount <= 0.0f) {
        ++mGhostFloorNum;
        mGhostFloorPassCount = mGhostFloorPassTime = Share().GetGhostPassTime(mGhostFloorNum);
    }
    // Without a time for its floor the ghost has stopped at that floor's start.
    int g = 0;
    if (mGhostFloorPassTime > 0.0f && mGhostFloorPassCount > 0.0f) {
        // Maps the elapsed share to 12 positions: with 3 of 6 seconds left, g is 6. The clamp
        // keeps the index within 0 to 11 at the edges.
        g = static_cast<int>((1.0f - mGhostFloorPassCount / mGhostFloorPassTime) * 12.0f);
        g = std::clamp(g, 0, 11);
    }
    if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->UpdateGhostPosition(mGhostFloorNum, g);
}

// Shows the shop hint when some item has only just become affordable: at a price of 100, from 100
// coins up to 100 plus the margin. Items with a price of 0 or less are skipped, and the first
// match settles it.
void WorldManager::UpdateShopIntroduction() {
    SystemSaveData& ssd = Record();
    for (int item = ShopItemId::WEAPON_SKIN; item <= ShopItemId::BGM_PLUS; ++item) {
        const int price = ShopItemId::CalcPrice(static_cast<ShopItemId::ID>(item), ssd);
        if (price <= 0) continue;
        if (ssd.mCoinNum >= price && ssd.mCoinNum - price <= SHOP_INTRODUCTION_MARGIN) {
            SetActive(SHOP_INTRODUCTION, true);
            return;
        }
    }
    SetActive(SHOP_INTRODUCTION, false);
}

// ---------------------------------------------------------------- moves

bool WorldManager::BtnBeforeProcess() {
    if (mState != TITLE_MAIN && mState != GAME_START && mState != GAME_MAIN) return true;
    // A new tap finishes the running animation at once; slain monsters go before the move is decided.
    if (mActionTimeNow > 0.0f) {
        if (UNIT_HERO != nullptr) UNIT_HERO->UpdateObj(0.0f);
        if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->UpdateFloorManager(0.0f);
    }
    if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->UpdateMonstersActionTurn();
    return false;
}

// Translates forward and back into left and right for the current floor. BtnHeroMove turns it back
// again, so both kinds of input follow the same rules.
void WorldManager::BtnHeroMoveEx(bool frontFlg) {
    const bool left = GameCalcUtil::IsLeftDirFloor(mFloorNum);
    BtnHeroMove(frontFlg ? left : !left);
}

// Decides a step from the state of the monster on the target step. Deadly cases are settled first;
// the rest either move the hero (slash, free step) or leave him where he is (bounce, hop).
void WorldManager::BtnHeroMove(bool leftFlg) {
    if (BtnBeforeProcess()) return;

    const bool goFront = leftFlg == GameCalcUtil::IsLeftDirFloor(mFloorNum);
    const int s = mStepNum;
    // At either end of the floor the target stays the hero's own step. A forward tap on step 9
    // therefore looks at step 9 itself and, if that is passable, becomes a hop.
    int t = s;
    if (goFront && s < 9) t = s + 1;
    if (!goFront && s > 0) t = s - 1;

    Floor* base = FLOOR_MANAGER != nullptr ? FLOOR_MANAGER->GetBaseFloor() : nullptr;
    UnitMonster* target = base != nullptr ? base->GetTargetMonster(t) : nullptr;
    const UnitMonster::STATE c = target != nullptr ? target->GetState() : UnitMonster::THROUGH;
    const MonsterId::ID id = target != nullptr ? target->GetMonsterId() : MonsterId::ZERO;

    // Stepping back into a standing monster kills the hero, while the same monster is slashed, hit
    // or bounced off when he goes forward. A coin is left out, so it can be collected in both
    // directions.
    const bool walkInto =
        !goFront && (c == UnitMonster::STAND_LIGHT || c == UnitMonster::STAND_HEAVY || c == UnitMonster::STAND_GUARD);

    if (walkInto || c == UnitMonster::ATTACK) {
        mResultData.mAttackerMnsId = id;
        mResultData.mLastMoveDir = goFront ? 1 : -1;
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(goFront ? UnitHero::DEATH_FRONT : UnitHero::DEATH_BACK);
        if (goFront) {
            // Dying on a step still reaches it for the score.
            const int q = mFloorNum * 10 + s + 1;
            if (q > mResultData.mScore) {
                mResultData.SetScore(q, mFloorNum, s + 1);
                UpdateBackgroundStepVolume(mFloorNum, s + 1);
            }
        }
        BtnAfterProcess(true, goFront);
        return;
    }

    switch (c) {
    case UnitMonster::STAND_LIGHT:
        PlaySe(SoundId::SE_SLASH);
        SetHeroPos(mFloorNum, t);
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::ATTACK_THROUGH);
        if (base != nullptr) base->AttackToTargetMonster(t);
        BtnAfterProcess(false, goFront);
        break;
    case UnitMonster::STAND_HEAVY:
        PlaySe(SoundId::SE_SLASH);
        // The hit lands before the bounce is judged, so the monster takes its damage even if the
        // hero then dies on his own step.
        if (base != nullptr) base->AttackToTargetMonster(t);
        ApplyBounceRule(goFront);
        break;
    case UnitMonster::STAND_GUARD:
        PlaySe(SoundId::SE_GUARD);
        ApplyBounceRule(goFront);
        break;
    case UnitMonster::STAND_COIN:
        PlaySe(SoundId::SE_GET_COIN);
        // Counted for the run and added to the saved total at once, so the coin is kept even when
        // the bounce that follows is deadly.
        mResultData.mCoin += 1;
        Record().AddCoin(1);
        ShowCoinNum();
        ApplyBounceRule(goFront);
        break;
    default:  // THROUGH
        PlaySe(SoundId::SE_STEP);
        if (t != s) {
            SetHeroPos(mFloorNum, t);
            if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(goFront ? UnitHero::STEP_FRONT : UnitHero::STEP_BACK);
        } else if (UNIT_HERO != nullptr) {
            UNIT_HERO->SetAction(UnitHero::HOP);
        }
        BtnAfterProcess(false, goFront);
        break;
    }
}

// Settles a move that throws the hero back to the step he came from. The turns have already
// advanced, so a monster there that was harmless before the tap may now be attacking, and that
// kills him.
void WorldManager::ApplyBounceRule(bool goFront) {
    Floor* base = FLOOR_MANAGER != nullptr ? FLOOR_MANAGER->GetBaseFloor() : nullptr;
    UnitMonster* own = base != nullptr ? base->GetTargetMonster(mStepNum) : nullptr;
    if (own != nullptr && own->GetState() == UnitMonster::ATTACK) {
        mResultData.mAttackerMnsId = own->GetMonsterId();
        mResultData.mLastMoveDir = 0;
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::DEATH_ATTACK);
        BtnAfterProcess(true, goFront);
    } else {
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::ATTACK_REFLECT);
        BtnAfterProcess(false, goFront);
    }
}

// A hop on step 8 climbs to the next floor; on any other step the hero stays and dies if the
// monster sharing his step is attacking.
void WorldManager::BtnHeroHop() {
    if (BtnBeforeProcess()) return;

    Floor* base = FLOOR_MANAGER != nullptr ? FLOOR_MANAGER->GetBaseFloor() : nullptr;
    UnitMonster* own = base != nullptr ? base->GetTargetMonster(mStepNum) : nullptr;
    const UnitMonster::STATE c = own != nullptr ? own->GetState() : UnitMonster::THROUGH;

    if (mStepNum == 8) {
        // The way up is open whatever stands on step 8.
        Share().SetPlayLog(mFloorNum, mFloorPassTime);
        mFloorPassTime = 0.0f;
        if (Floor* floor = FLOOR_MANAGER != nullptr ? FLOOR_MANAGER->GetFloor(mFloorNum) : nullptr) {
            const int n = floor->ChangeMonster2Coin();
            mResultData.mCoin += n;
            Record().AddCoin(n);
            ShowCoinNum();
            PlaySe(SoundId::SE_GET_COIN);
        }
        if (Floor* next = FLOOR_MANAGER != nullptr ? FLOOR_MANAGER->GetFloor(mFloorNum + 1) : nullptr) {
            next->SetFloorVisible(true);
        }
        UpdateBackgroundStepVolume(mFloorNum, 10);
        SetHeroPos(mFloorNum + 1, 0);
        if (FLOOR_MANAGER != nullptr) FLOOR_MANAGER->RefleshFloorManager(mFloorNum);
        if (STAGE_MANAGER != nullptr) STAGE_MANAGER->DoScroll();
        if (UNIT_HERO != nullptr) {
            UNIT_HERO->SetLeftFlg(GameCalcUtil::IsLeftDirFloor(mFloorNum));
            UNIT_HERO->SetAction(UnitHero::GO_NEXT_FLOOR);
        }
        BtnAfterProcess(false, false);
    } else if (c == UnitMonster::ATTACK) {
        mResultData.mAttackerMnsId = own->GetMonsterId();
        mResultData.mLastMoveDir = 0;
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::DEATH_HOP);
        BtnAfterProcess(true, false);
    } else {
        if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(UnitHero::HOP);
        PlaySe(SoundId::SE_STEP);
        BtnAfterProcess(false, false);
    }
}

// Common end of every accepted tap: sets the animation length, enters GAME_DAMAGE on a death and
// updates the score. Callers must have moved the hero and chosen his action already.
void WorldManager::BtnAfterProcess(bool deathFlg, bool goFront) {
    // The animation follows the tapping rhythm: twice the time since the previous tap.
    const float x = std::clamp(2.0f * mActionIntervalCheckTimer, MIN_ACTION_TIME, MAX_ACTION_TIME);
    mActionIntervalCheckTimer = 0.0f;
    mActionTimeMax = x;

    if (deathFlg) {
        PlaySe(SoundId::SE_DAMAGE);
        ChangeState(GAME_DAMAGE);
        // A death plays at the full length whatever the rhythm was, since no further tap will cut
        // it short.
        mActionTimeMax = MAX_ACTION_TIME;
    }
    mActionTimeNow = mActionTimeMax;

    // Only a new furthest position raises the score. Climbing from floor 2, step 8 goes from 28 to
    // 30. Otherwise, unless the tap was forward, the background is set again from the furthest
    // position stored in the result, not from where the hero now stands.
    const int p = mFloorNum * 10 + mStepNum;
    if (p > mResultData.mScore) {
        mResultData.SetScore(p, mFloorNum, mStepNum);
        UpdateBackgroundStepVolume(mFloorNum, mStepNum - 1);
    } else if (!goFront) {
        UpdateBackgroundStepVolume(mResultData.mMaxFloorNum, mResultData.mMaxStepNum);
    }
    ++mMoveCount;
    NotifyStateChanged("move");
}

void WorldManager::SetHeroPos(int floorNum, int stepNum) {
    mFloorNum = floorNum;
    mStepNum = stepNum;
    if (UNIT_HERO != nullptr) UNIT_HERO->SetPos(floorNum, stepNum, 0.0f);
    if (SCORE_PROGRESS_RING != nullptr) {
        // Floor 3, step 4 is 34, so with a divisor of 47 the ring shows 24 / 47, about half.
        // Beyond the old best the ratio passes 1.
        SCORE_PROGRESS_RING->SetProgressRatio(static_cast<float>(floorNum * 10 + stepNum - 10) / mProgressBunbo);
    }
}

void WorldManager::UpdateBackgroundStepVolume(int floorNum, int stepNum) {
    if (FLOOR_MANAGER == nullptr) return;
    if (Floor* floor = FLOOR_MANAGER->GetFloor(floorNum)) floor->SetStepVolume(stepNum);
}

void WorldManager::ShowCoinNum() {
    if (INFO_BOARD != nullptr) INFO_BOARD->UpdateCoinNum(Record().mCoinNum);
}

// ---------------------------------------------------------------- state dump

const char* WorldManager::GetStateName(STATE state) {
    static const char* const names[] = {"ZERO",        "TITLE_OPEN", "TITLE_MAIN",  "GAME_START",
                                        "GAME_MAIN",   "GAME_DAMAGE", "GAME_OVER",  "RESULT_OPEN",
                                        "RESULT_MAIN", "RESULT_CLOSE", "RETRY"};
    const int i = static_cast<int>(state);
    return i >= 0 && i <= RETRY ? names[i] : "ZERO";
}

// Builds the snapshot for the state dumper. The ordered JSON type keeps the keys in the order they
// are written here. Steps without a monster object are skipped, so an entry's place in the list is
// not always its step number.
std::string WorldManager::CalcStateJson() const {
    nlohmann::ordered_json j;
    j["event"] = mDumpEvent;
    j["moves"] = mMoveCount;
    j["state"] = GetStateName(mState);
    j["floor"] = mFloorNum;
    j["step"] = mStepNum;
    j["score"] = mResultData.mScore;
    j["coins"] = mResultData.mCoin;
    j["action"] = ActionName(UNIT_HERO != nullptr ? UNIT_HERO->GetAction() : 0);
    j["actionTime"] = mActionTimeMax;
    j["attacker"] = MonsterName(mResultData.mAttackerMnsId);
    j["lastMoveDir"] = mResultData.mLastMoveDir;
    auto monsters = nlohmann::ordered_json::array();
    if (Floor* base = FLOOR_MANAGER != nullptr ? FLOOR_MANAGER->GetBaseFloor() : nullptr) {
        for (int k = 0; k < Floor::STEP_NUM; ++k) {
            const UnitMonster* m = base->GetTargetMonster(k);
            if (m == nullptr) continue;
            nlohmann::ordered_json one;
            one["id"] = MonsterName(m->GetMonsterId());
            one["turn"] = m->GetActionTurn();
            one["hp"] = m->GetHp();
            one["state"] = static_cast<int>(m->GetState());
            monsters.push_back(std::move(one));
        }
    }
    j["monsters"] = std::move(monsters);
    j["magma"] = mMagmaPosition;
    j["ghostFloor"] = mGhostFloorNum;
    j["playTime"] = mResultData.mPlayTime;
    return j.dump();
}

void WorldManager::EnableStateDump() {
    mStateDumpFlg = true;
    // The lambda holds a plain pointer to this object, which is why OnDestroy has to take the
    // dumper away again.
    engine::App::SetStateDumper([this] { return CalcStateJson(); });
}

void WorldManager::NotifyStateChanged(const char* event) {
    if (!mStateDumpFlg) return;
    mDumpEvent = event;  // the dumper reads it back through CalcStateJson
    engine::App::NotifyStateChanged();
    // Put back to the default so that a dump requested outside a notification is not labelled as a
    // move.
    mDumpEvent = "state";
}

void WorldManager::OnDestroy() {
    // The dumper must not outlive the world it reads.
    if (mStateDumpFlg) engine::App::SetStateDumper(nullptr);
}

// Passes each scene pointer this class uses through the map. A newly added pointer needs its own
// line here, or it keeps its old target after a remap.
void WorldManager::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(INPUT_PANEL_MANAGER);
    map.Ref(SCORE_PROGRESS_RING);
    map.Ref(INFO_BOARD);
    map.Ref(OPTION_BOARD);
    map.Ref(RESULT_BOARD);
    map.Ref(SHOP_BOARD);
    map.Ref(RANKING_BOARD);
    map.Ref(REVIEW_BOARD);
    map.Ref(RESULT_BUTTONS);
    map.Ref(BTN_RESULT_GHOST);
    map.Ref(BTN_AD_COIN);
    map.Ref(REWARD_RESULT_BAR);
    map.Ref(SHOP_BUTTON);
    map.Ref(SHOP_INTRODUCTION);
    map.Ref(IMG_CURTAIN);
    map.Ref(STAGE_MANAGER);
    map.Ref(FLOOR_MANAGER);
    map.Ref(UNIT_HERO);
    map.Ref(AD_GUARD_BLOCK);
}
