/*
 * Exercises a ranking cache that keeps its rows as eight parallel optional columns, one per record
 * field. The columns are created, or lengthened to the capacity, by the first read, write or reset
 * of a row with a valid index. The tests therefore prepare a capacity or some columns, touch a row
 * and then look at contents and column lengths. Reading through ExpectRow can itself grow the
 * table, so the order of the checks matters.
 */
#include <gtest/gtest.h>

#include "ranking/RankingSaveData.h"

namespace {

// Builds a row whose values follow from i, so a row stored at the wrong index is noticed. Row(4)
// has uuids 104 and 204, rank 5, name p4, score 996, time 64, coin 20 and player info 1040108003.
RankingRecordData Row(int i)
{
    RankingRecordData r;
    r.InitRankingRecordData(100 + i, 200 + i, i + 1, "p" + std::to_string(i), 1000 - i, 60 + i, 5 * i,
                            RankingRecordData::CreatePlayerInfo(i % 37, 1, 8, 0, 3));
    return r;
}

// Takes the table by non-const reference because a read may create or grow the columns. The local
// record starts with player info 1000000000, so a read that the table ignores cannot pass for an
// empty row, which has 0 there.
void ExpectRow(RankingSaveData& table, int index, const RankingRecordData& expected)
{
    RankingRecordData got;
    table.GetRecordData(index, got);
    EXPECT_EQ(got.mUuid1, expected.mUuid1) << index;
    EXPECT_EQ(got.mUuid2, expected.mUuid2) << index;
    EXPECT_EQ(got.mRank, expected.mRank) << index;
    EXPECT_EQ(got.mName, expected.mName) << index;
    EXPECT_EQ(got.mScore, expected.mScore) << index;
    EXPECT_EQ(got.mTime, expected.mTime) << index;
    EXPECT_EQ(got.mCoin, expected.mCoin) << index;
    EXPECT_EQ(got.mPlayerInfo, expected.mPlayerInfo) << index;
}

RankingRecordData EmptyRow()
{
    RankingRecordData r;
    r.mPlayerInfo = 0;  // an empty cache row holds 0 everywhere, unlike a fresh record
    return r;
}

void ExpectColumnSizes(const RankingSaveData& t, size_t size)
{
    // Guards the dereferences below. A failed assertion leaves only this helper; the calling test
    // runs on.
    ASSERT_TRUE(t.mUuid1Array && t.mUuid2Array && t.mRankArray && t.mNameArray && t.mScoreArray &&
                t.mTimeArray && t.mCoinArray && t.mPlayerInfoArray);
    EXPECT_EQ(t.mUuid1Array->size(), size);
    EXPECT_EQ(t.mUuid2Array->size(), size);
    EXPECT_EQ(t.mRankArray->size(), size);
    EXPECT_EQ(t.mNameArray->size(), size);
    EXPECT_EQ(t.mScoreArray->size(), size);
    EXPECT_EQ(t.mTimeArray->size(), size);
    EXPECT_EQ(t.mCoinArray->size(), size);
    EXPECT_EQ(t.mPlayerInfoArray->size(), size);
}

TEST(RankingSaveDataTest, FreshCacheHasNoArraysUntilTheFirstRowOperation)
{
    RankingSaveData t;
    t.InitRankingSaveData(10);
    EXPECT_EQ(t.mMaxRecordNum, 10);
    EXPECT_FALSE(t.mUuid1Array || t.mUuid2Array || t.mRankArray || t.mNameArray || t.mScoreArray ||
                 t.mTimeArray || t.mCoinArray || t.mPlayerInfoArray);

    // Filled beforehand, so the zeros below prove that the read overwrote the destination.
    RankingRecordData dst = Row(5);
    t.GetRecordData(3, dst);
    ExpectRow(t, 3, EmptyRow());
    EXPECT_EQ(dst.mUuid1, 0);
    EXPECT_EQ(dst.mPlayerInfo, 0);
    ExpectColumnSizes(t, 10);
}

TEST(RankingSaveDataTest, RowsRoundTripAndIndexesAtOrBeyondTheCapacityAreIgnored)
{
    RankingSaveData t;
    t.InitRankingSaveData(10);
    for (int i = 0; i < 10; ++i) {
        t.SetRecordData(i, Row(i));
    }
    for (int i = 0; i < 10; ++i) {
        ExpectRow(t, i, Row(i));
    }

    // With capacity 10, index 10 is the first one past the end and -1 covers the low side. Write,
    // reset and read must each do nothing, not even grow a column.
    for (int index : {10, 11, 1000, -1}) {
        t.SetRecordData(index, Row(99));
        t.ResetRecordData(index);
        RankingRecordData dst = Row(42);
        t.GetRecordData(index, dst);
        EXPECT_EQ(dst.mUuid1, Row(42).mUuid1) << "destination keeps its values for " << index;
        EXPECT_EQ(dst.mName, Row(42).mName);
    }
    ExpectColumnSizes(t, 10);
    for (int i = 0; i < 10; ++i) {
        ExpectRow(t, i, Row(i));
    }

    // An out-of-range index on a cache without arrays creates nothing.
    RankingSaveData untouched;
    untouched.InitRankingSaveData(10);
    untouched.SetRecordData(10, Row(1));
    EXPECT_FALSE(untouched.mUuid1Array);
}

TEST(RankingSaveDataTest, ResetRowIsEmptyWithZeroPlayerInfo)
{
    RankingSaveData t;
    t.InitRankingSaveData(3);
    t.SetRecordData(1, Row(1));
    t.ResetRecordData(1);
    ExpectRow(t, 1, EmptyRow());
    EXPECT_EQ((*t.mPlayerInfoArray)[1], 0);
    EXPECT_EQ((*t.mNameArray)[1], "");
}

TEST(RankingSaveDataTest, InitDiscardsAFilledCache)
{
    RankingSaveData t;
    t.InitRankingSaveData(30);
    for (int i = 0; i < 30; ++i) {
        t.SetRecordData(i, Row(i));
    }
    t.InitRankingSaveData(30);
    // Init drops the columns rather than blanking them; the first ExpectRow below creates them
    // anew.
    EXPECT_FALSE(t.mUuid1Array);
    for (int i = 0; i < 30; ++i) {
        ExpectRow(t, i, EmptyRow());
    }
}

TEST(RankingSaveDataTest, LoadedShortArraysGrowToTheCapacityKeepingTheirRows)
{
    // As read from a file: capacity 30, arrays of 10.
    RankingSaveData t;
    t.mMaxRecordNum = 30;
    // Each optional needs a vector before the loop can push into it, since dereferencing an empty
    // optional is undefined.
    t.mUuid1Array.emplace();
    t.mUuid2Array.emplace();
    t.mRankArray.emplace();
    t.mNameArray.emplace();
    t.mScoreArray.emplace();
    t.mTimeArray.emplace();
    t.mCoinArray.emplace();
    t.mPlayerInfoArray.emplace();
    for (int i = 0; i < 10; ++i) {
        const auto r = Row(i);
        t.mUuid1Array->push_back(r.mUuid1);
        t.mUuid2Array->push_back(r.mUuid2);
        t.mRankArray->push_back(r.mRank);
        t.mNameArray->push_back(r.mName);
        t.mScoreArray->push_back(r.mScore);
        t.mTimeArray->push_back(r.mTime);
        t.mCoinArray->push_back(r.mCoin);
        t.mPlayerInfoArray->push_back(r.mPlayerInfo);
    }

    // Reading row 29 of ten-row columns is what makes them grow, so this check has to come before
    // the size check.
    ExpectRow(t, 29, EmptyRow());
    ExpectColumnSizes(t, 30);
    for (int i = 0; i < 10; ++i) {
        ExpectRow(t, i, Row(i));
    }
    for (int i = 10; i < 30; ++i) {
        ExpectRow(t, i, EmptyRow());
    }
}

TEST(RankingSaveDataTest, LongerArraysAreNeverShrunk)
{
    RankingSaveData t;
    t.mMaxRecordNum = 2;
    t.mUuid1Array = std::vector<int32_t>{1, 2, 3, 4};
    t.mUuid2Array = std::vector<int32_t>{1, 2, 3, 4};
    t.mRankArray = std::vector<int32_t>{1, 2, 3, 4};
    t.mNameArray = std::vector<std::string>{"a", "b", "c", "d"};
    t.mScoreArray = std::vector<int32_t>{1, 2, 3, 4};
    t.mTimeArray = std::vector<int32_t>{1, 2, 3, 4};
    t.mCoinArray = std::vector<int32_t>{1, 2, 3, 4};
    t.mPlayerInfoArray = std::vector<int32_t>{1, 2, 3, 4};
    // Touching a single row is enough to run the length handling on the columns; capacity 2 must
    // not cut the four rows down.
    t.ResetRecordData(0);
    ExpectColumnSizes(t, 4);
    EXPECT_EQ((*t.mNameArray)[3], "d");
}

TEST(RankingSaveDataTest, ColumnsOfDifferentLengthsFromADamagedFileStaySafe)
{
    // Whatever a damaged file left, every index below the capacity must be usable.
    RankingSaveData t;
    t.mMaxRecordNum = 5;
    t.mUuid1Array = std::vector<int32_t>{7, 8, 9, 10, 11};
    t.mNameArray = std::vector<std::string>{"x"};
    t.mScoreArray = std::vector<int32_t>{};
    // Three states are mixed here: uuid1 has full length, name and score are present but short,
    // and the other five columns are absent. Writing row 4 has to bring them all to 5 while row 0
    // keeps its 7 and x.
    t.SetRecordData(4, Row(4));
    ExpectRow(t, 4, Row(4));
    ExpectColumnSizes(t, 5);
    EXPECT_EQ((*t.mUuid1Array)[0], 7);
    EXPECT_EQ((*t.mNameArray)[0], "x");

    // Columns present without uuid1: the table starts over, as if it had never been created.
    RankingSaveData u;
    u.mMaxRecordNum = 3;
    u.mNameArray = std::vector<std::string>{"stale"};
    // Only row 2 is reset, yet the name in row 0 is cleared too, because the old column is
    // replaced rather than extended.
    u.ResetRecordData(2);
    ExpectColumnSizes(u, 3);
    EXPECT_EQ((*u.mNameArray)[0], "");
}

} // namespace
