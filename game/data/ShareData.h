#pragma once

#include <map>

#include "world/MonsterId.h"

// State that scenes and boards share in memory and that is never saved: the touch flash in
// the units the presentation uses, the monsters of the worn skins, the hand-over flags of the
// ranking download, and the per-floor times of the current run and of the ghost.
class ShareData {
public:
    float mFlashTime = 0.5f;        // seconds
    float mFlashBrightness = 0.5f;  // peak opacity 0..1
    MonsterId::ID mFavariteMonsterId = MonsterId::PLANT;  // of the worn armour
    MonsterId::ID mHateMonsterId = MonsterId::ZERO;       // of the worn weapon
    bool mRankingDataDownloadReserveFlg = false;
    bool mRankingDataDownloadFinishFlg = false;
    std::map<int, float> mGhostTimeMap;  // floor -> seconds the ghost run spent on it
    std::map<int, float> mPlayLogMap;    // floor -> seconds the current run spent on it

    ShareData();

    void InitShareData();
    // The player record keeps both as percentages.
    void SetFlashSetting(int timeValue, int brightnessValue);
    void ResetPlayLogMap();
    // Records the seconds spent on a floor (a later entry for the same floor replaces it).
    void SetPlayLog(int floorNum, float time);
    // The last run becomes the ghost; the former ghost moves to the play log.
    void CreateGhostTimeMap();
    // Seconds the ghost spent on the floor; 0 for a floor it never left.
    float GetGhostPassTime(int floorNum) const;
};
