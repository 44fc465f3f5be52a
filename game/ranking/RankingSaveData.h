#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ranking/RankingRecordData.h"

// A fixed-capacity table of ranking rows kept column by column; one instance caches the top
// ten, another the ranks around the player's own. The declaration order of the fields is the
// order of the members in the save file.
//
// The eight arrays are all absent (a fresh cache, written as null) or all present, each with
// at least mMaxRecordNum elements. A row whose uuid1 is 0 is empty and ends the list.
class RankingSaveData {
public:
    int32_t mMaxRecordNum = 0;
    std::optional<std::vector<int32_t>> mUuid1Array;
    std::optional<std::vector<int32_t>> mUuid2Array;
    std::optional<std::vector<int32_t>> mRankArray;
    std::optional<std::vector<std::string>> mNameArray;
    std::optional<std::vector<int32_t>> mScoreArray;
    std::optional<std::vector<int32_t>> mTimeArray;
    std::optional<std::vector<int32_t>> mCoinArray;
    std::optional<std::vector<int32_t>> mPlayerInfoArray;

    // Sets the capacity and drops every array; allocates nothing.
    void InitRankingSaveData(int32_t maxRecordNum);

    // The row operations ignore an index outside 0..mMaxRecordNum-1
    // (GetRecordData then leaves dstData as it was).
    void SetRecordData(int32_t index, const RankingRecordData& srcData);
    void GetRecordData(int32_t index, RankingRecordData& dstData);
    // Empty row: every integer 0 (player info included), name "".
    void ResetRecordData(int32_t index);

private:
    // Creates the arrays, or grows arrays shorter than the capacity keeping their rows.
    void CheckRecordArray();
};
