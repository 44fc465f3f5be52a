/*
 * Answers the board's calls with sounds while the board stays shut: opening keeps the result but
 * never sets mOpenFlg, and closing clears that flag and switches the node off.
 */
#include "ranking/RankingBoard.h"

#include "audio/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

// The online ranking board is not available yet: it says no and stays closed.
void RankingBoard::OpenRankingBoard(const ResultData& resultData) {
    mResultData = resultData;
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_NG);
    engine::Log::Write("RankingBoard: the ranking board is not available in this build");
}

void RankingBoard::CloseRankingBoard() {
    mOpenFlg = false;
    // The null check lets a component that is not attached to a node be closed too.
    if (GetNode() != nullptr) GetNode()->SetActive(false);
}

void RankingBoard::InitRankingBoard() {}

void RankingBoard::BtnCloseRankingBoard() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_CANCEL);
    CloseRankingBoard();
}

void RankingBoard::BtnSendHighScore() { AudioManager::Instance().PlayOneShotSe(SoundId::SE_NG); }

void RankingBoard::BtnCloseScoreSendBoard() { AudioManager::Instance().PlayOneShotSe(SoundId::SE_CANCEL); }
