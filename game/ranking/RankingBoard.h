#pragma once

#include "engine/core/Component.h"
#include "world/ResultData.h"

// The online ranking board. Not available yet: opening it answers SE_NG and leaves it closed
// (mOpenFlg false).
class RankingBoard : public engine::Component {
public:
    static constexpr float ACTION_INTERVAL = 1.0f;

    RankingBoard() = default;
    RankingBoard(const RankingBoard&) = default;

    bool mOpenFlg = false;
    ResultData mResultData;

    void OpenRankingBoard(const ResultData& resultData);
    void CloseRankingBoard();
    bool IsOpenRankingBoard() const { return mOpenFlg; }
    void InitRankingBoard();
    void BtnCloseRankingBoard();  // SE_CANCEL and close
    void BtnSendHighScore();
    void BtnCloseScoreSendBoard();
};
