#pragma once

#include "world/MonsterId.h"

// The result of one run: written by the world during the run, read by the result, ranking,
// share and reward code after the death.
class ResultData {
public:
    float mPlayTime = 0.0f;                        // seconds spent in GAME_MAIN
    int mCoin = 0;                                 // coins gained in this run
    int mScore = 0;                                // floor * 10 + step of the best position
    bool mNewRecordFlg = false;                    // set when the result opens
    int mMaxFloorNum = 1;                          // floor of the position that gave the score
    int mMaxStepNum = 0;                           // step of that position
    MonsterId::ID mAttackerMnsId = MonsterId::ZERO;  // what killed the hero; ZERO while alive
    int mLastMoveDir = 0;                          // 1 died stepping front, -1 back, 0 otherwise

    void InitResultData() { *this = ResultData(); }
    void SetScore(int score, int floorNum, int stepNum) {
        mScore = score;
        mMaxFloorNum = floorNum;
        mMaxStepNum = stepNum;
    }
};
