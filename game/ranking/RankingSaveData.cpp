/*
 * Stores ranking rows as eight parallel columns that are created only when a row is first touched.
 * Set, get and reset each check the index, let CheckRecordArray bring the columns up to capacity,
 * and then use the same index in all of them.
 */
#include "ranking/RankingSaveData.h"

namespace {

// Creates a missing column or lengthens a short one with fill. Existing rows are kept, and a
// column longer than size is not cut.
template <typename T>
void Grow(std::optional<std::vector<T>>& column, size_t size, const T& fill)
{
    if (!column) {
        column.emplace(size, fill);
    } else if (column->size() < size) {
        column->resize(size, fill);
    }
}

} // namespace

void RankingSaveData::InitRankingSaveData(int32_t maxRecordNum)
{
    mMaxRecordNum = maxRecordNum;
    mUuid1Array.reset();
    mUuid2Array.reset();
    mRankArray.reset();
    mNameArray.reset();
    mScoreArray.reset();
    mTimeArray.reset();
    mCoinArray.reset();
    mPlayerInfoArray.reset();
}

void RankingSaveData::CheckRecordArray()
{
    // A negative capacity counts as 0; cast directly to size_t it would become a huge size.
    const size_t size = mMaxRecordNum > 0 ? static_cast<size_t>(mMaxRecordNum) : 0;
    // The first column alone decides whether a table exists.
    if (!mUuid1Array) {
        // No table yet: start every column fresh, whatever a damaged file left in the others.
        InitRankingSaveData(mMaxRecordNum);
    }
    // Each column on its own: a damaged file may hold columns of different lengths, and every
    // row index below the capacity must stay valid in all eight.
    Grow(mUuid1Array, size, 0);
    // With capacity 10, a column of 7 rows gains 3 default rows, while a full one stays untouched.
    Grow(mUuid2Array, size, 0);
    Grow(mRankArray, size, 0);
    Grow(mNameArray, size, std::string());
    Grow(mScoreArray, size, 0);
    Grow(mTimeArray, size, 0);
    Grow(mCoinArray, size, 0);
    Grow(mPlayerInfoArray, size, 0);
}

void RankingSaveData::SetRecordData(int32_t index, const RankingRecordData& srcData)
{
    // The check comes before CheckRecordArray, so a bad index allocates nothing.
    if (index < 0 || index >= mMaxRecordNum) {
        return;
    }
    CheckRecordArray();
    const auto i = static_cast<size_t>(index);
    (*mUuid1Array)[i] = srcData.mUuid1;
    (*mUuid2Array)[i] = srcData.mUuid2;
    (*mRankArray)[i] = srcData.mRank;
    (*mNameArray)[i] = srcData.mName;
    (*mScoreArray)[i] = srcData.mScore;
    (*mTimeArray)[i] = srcData.mTime;
    (*mCoinArray)[i] = srcData.mCoin;
    (*mPlayerInfoArray)[i] = srcData.mPlayerInfo;
}

void RankingSaveData::GetRecordData(int32_t index, RankingRecordData& dstData)
{
    if (index < 0 || index >= mMaxRecordNum) {
        return;
    }
    // Reading can create the columns too, which is why this method is not const; a row never set
    // then reads as uuid1 0.
    CheckRecordArray();
    const auto i = static_cast<size_t>(index);
    dstData.InitRankingRecordData((*mUuid1Array)[i], (*mUuid2Array)[i], (*mRankArray)[i], (*mNameArray)[i],
                                  (*mScoreArray)[i], (*mTimeArray)[i], (*mCoinArray)[i],
                                  (*mPlayerInfoArray)[i]);
}

void RankingSaveData::ResetRecordData(int32_t index)
{
    if (index < 0 || index >= mMaxRecordNum) {
        return;
    }
    // Needed even for clearing, because on a fresh cache the columns do not exist yet.
    CheckRecordArray();
    const auto i = static_cast<size_t>(index);
    (*mUuid1Array)[i] = 0;
    (*mUuid2Array)[i] = 0;
    (*mRankArray)[i] = 0;
    (*mNameArray)[i].clear();
    (*mScoreArray)[i] = 0;
    (*mTimeArray)[i] = 0;
    (*mCoinArray)[i] = 0;
    (*mPlayerInfoArray)[i] = 0;
}
