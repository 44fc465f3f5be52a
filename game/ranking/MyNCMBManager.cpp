/*
 * Exchanges ranking rows with an online store through chains of requests, where each completion
 * callback starts the next step. An upload finds the player's entry by its uuid pair and updates
 * it, or, when there is no pair yet, checks that a random candidate is free and creates an entry.
 * A download fetches the top ten, counts the better scores to get the player's rank, then fetches
 * the rows around that rank. The callbacks run from the store's Drain and share the save data,
 * caches and flags held by Global.
 */
#include "ranking/MyNCMBManager.h"

#include "data/Global.h"
#include "data/ShareData.h"
#include "data/SystemSaveData.h"
#include "datastore/DataStore.h"
#include "engine/core/Log.h"
#include "ranking/RankingSaveData.h"
#include "world/GameConst.h"
#include "world/RandomManager.h"

#include <limits>
#include <vector>

using datastore::DataStore;
using datastore::StoreError;
using datastore::StoreObject;
using datastore::StoreQuery;

namespace {

// A function-local static, created on first use, gives Instance and ResetInstance the same slot.
std::unique_ptr<MyNCMBManager>& Slot() {
    static std::unique_ptr<MyNCMBManager> instance;
    return instance;
}

void LogEntry(const char* method) {
    engine::Log::Write(std::string("varekNCMB:") + method + std::string(32, '-'));
}

// The filter every list and the rank count share: not banned, and no harsher penalty than the player's own.
StoreQuery VisibleEntries() {
    StoreQuery q(MyNCMBManager::RANKING_DATA_CLASS);
    q.WhereEqualTo(MyNCMBManager::COL_BOOL_NG_FLG, false);
    // With an own level of 1, entries at levels 0 and 1 are listed and counted, but one at level 2
    // is not.
    q.WhereLessThanOrEqualTo(MyNCMBManager::COL_INT_PENALTY_LEVEL, Global::Instance().mSystemSaveData.mPenaltyLevel);
    return q;
}

// Equal scores are ordered by coins, then by the latest update. FillCache derives ranks from list
// position, so both downloads must use this same order or their ranks would not fit together.
void RankingOrder(StoreQuery& q) {
    q.OrderByDescending(MyNCMBManager::COL_INT_SCORE)
        .AddOrderByDescending(MyNCMBManager::COL_INT_COIN)
        .AddOrderByDescending(MyNCMBManager::COL_DATE_UPDATE_DATE);
}

} // namespace

MyNCMBManager& MyNCMBManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new MyNCMBManager());
    return *slot;
}

// The next Instance call builds a new object without a store, so SetDataStore has to be called
// again before requests can go out.
void MyNCMBManager::ResetInstance() { Slot().reset(); }

void MyNCMBManager::SetDataStore(std::shared_ptr<DataStore> store) { mStore = std::move(store); }

void MyNCMBManager::UpdateMyNCMBManager() {
    if (mStore) mStore->Drain();
}

// The default covers only a missing column. A number is true unless it is zero, and a null, a
// string or another type reads as false.
bool MyNCMBManager::GetBoolValue(const StoreObject& obj, const std::string& colmnName, bool defaultValue) {
    const nlohmann::json* v = obj.Get(colmnName);
    if (v == nullptr) return defaultValue;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0.0;
    return false;
}

// The default is used only when the column is missing. A present value that does not fit gives 0:
// 3000000000 is beyond int, and 2.5 is not an integer.
int MyNCMBManager::GetIntValue(const StoreObject& obj, const std::string& colmnName, int defaultValue) {
    const nlohmann::json* v = obj.Get(colmnName);
    if (v == nullptr) return defaultValue;
    if (v->is_number_integer()) {
        long long n = v->get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return 0;
        return static_cast<int>(n);
    }
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return 0;
}

// A null becomes an empty string rather than the default, and other non-string values come back as
// their JSON text, so the number 12 reads as "12".
std::string MyNCMBManager::GetStrValue(const StoreObject& obj, const std::string& colmnName,
                                       const std::string& defaultValue) {
    const nlohmann::json* v = obj.Get(colmnName);
    if (v == nullptr) return defaultValue;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_null()) return std::string();
    return v->dump();
}

// Fills the columns that new and existing entries have in common. The uuid, ng_flg and
// penalty_level columns are left out on purpose of an update: only the creation path in
// UploadMyRankData sets them.
void MyNCMBManager::SetUpdateData(StoreObject& target, const RankingRecordData& rData) {
    const SystemSaveData& record = Global::Instance().mSystemSaveData;
    target.Put(COL_BOOL_ENG_FLG, Global::Instance().mEnglishFlg);
    target.Put(COL_INT_VERSION_CODE, GameConst::VERSION_CODE);
    target.Put(COL_INT_TOTAL_PLAY_TIME, record.mTotalPlayTime);
    target.Put(COL_INT_TOTAL_PLAY_NUM, record.mTotalPlayNum);
    target.Put(COL_INT_TOTAL_COIN_NUM, record.mTotalCoinNum);
    target.Put(COL_STR_NAME, rData.mName);
    target.Put(COL_INT_SCORE, rData.mScore);
    target.Put(COL_INT_COIN, rData.mCoin);
    target.Put(COL_INT_TIME, rData.mTime);
    target.Put(COL_INT_INFO, rData.mPlayerInfo);
}

void MyNCMBManager::UploadMyRankData(const RankingRecordData& rData) {
    LogEntry("UploadMyRankData");
    if (!mStore) return;
    SystemSaveData& record = Global::Instance().mSystemSaveData;

    // A uuid1 of 0 means this player has no entry yet and selects the creation path further down.
    if (record.mNcmbUuid1 != 0) {
        StoreQuery q(RANKING_DATA_CLASS);
        q.WhereEqualTo(COL_INT_UUID_1, record.mNcmbUuid1).WhereEqualTo(COL_INT_UUID_2, record.mNcmbUuid2);
        // rData is captured by value because the callback can run after the caller's object is
        // gone.
        mStore->Find(q, [this, rData](const std::optional<StoreError>& error, std::vector<StoreObject> found) {
            // A failed lookup says nothing about the entry, so the stored identity is kept for the
            // next upload.
            if (error) return;
            SystemSaveData& rec = Global::Instance().mSystemSaveData;
            if (found.size() == 1) {
                auto entry = std::make_shared<StoreObject>(std::move(found[0]));
                // An entry with ng_flg set is left unchanged in the store, but its penalty level
                // is still taken over below.
                if (!GetBoolValue(*entry, COL_BOOL_NG_FLG, false)) {
                    SetUpdateData(*entry, rData);
                    mStore->Save(entry, [](const std::optional<StoreError>& saveError) {
                        if (!saveError) Global::Instance().mShareData.mRankingDataDownloadReserveFlg = true;
                    });
                }
                // The store decides the penalty level; the local copy then sets which entries
                // VisibleEntries lets through.
                rec.mPenaltyLevel = GetIntValue(*entry, COL_INT_PENALTY_LEVEL, 0);
            } else {
                // The entry is gone (or ambiguous): the next upload makes a new one.
                rec.mNcmbUuid1 = 0;
            }
            Global::Instance().SaveSystemSD();
        });
        return;
    }

    // The range stays above 0, which is reserved for "no entry", and fits a 32-bit int.
    int candidate = RandomManager::Instance().GetIntRand(1000000000, 2000000000);
    StoreQuery q(RANKING_DATA_CLASS);
    q.WhereEqualTo(COL_INT_UUID_1, candidate).WhereEqualTo(COL_INT_UUID_2, record.mNcmbUuid2);
    mStore->Count(q, [this, rData, candidate](const std::optional<StoreError>& error, int count) {
        // A count other than 0 means the pair is taken. Nothing is stored then, uuid1 stays 0, and
        // the next upload draws another candidate.
        if (error || count != 0) return;
        SystemSaveData& rec = Global::Instance().mSystemSaveData;
        auto entry = std::make_shared<StoreObject>(RANKING_DATA_CLASS);
        entry->Put(COL_INT_UUID_1, candidate);
        entry->Put(COL_INT_UUID_2, rec.mNcmbUuid2);
        entry->Put(COL_BOOL_NG_FLG, false);
        entry->Put(COL_INT_PENALTY_LEVEL, 0);
        SetUpdateData(*entry, rData);
        mStore->Save(entry, [](const std::optional<StoreError>& saveError) {
            if (!saveError) Global::Instance().mShareData.mRankingDataDownloadReserveFlg = true;
        });
        // The identity is kept without waiting for the save.
        rec.mNcmbUuid1 = candidate;
        Global::Instance().SaveSystemSD();
    });
}

void MyNCMBManager::UpdateTmpRecordData(const StoreObject& obj, int rank) {
    mTmpRecordData.InitRankingRecordData(GetIntValue(obj, COL_INT_UUID_1, 0), GetIntValue(obj, COL_INT_UUID_2, 0),
                                         rank, GetStrValue(obj, COL_STR_NAME, "???"),
                                         GetIntValue(obj, COL_INT_SCORE, 0), GetIntValue(obj, COL_INT_TIME, 0),
                                         GetIntValue(obj, COL_INT_COIN, 0),
                                         GetIntValue(obj, COL_INT_INFO, RankingRecordData::PLAYER_INFO_BASE));
}

// Ranks follow from position: row i gets firstRank + i. With capacity 10, firstRank 1 and 7
// objects, rows 0 to 6 get ranks 1 to 7 and rows 7 to 9 are cleared, so no rows of an earlier,
// longer list remain.
void MyNCMBManager::FillCache(RankingSaveData& cache, const std::vector<StoreObject>& objects, int firstRank) {
    for (int i = 0; i < cache.mMaxRecordNum; ++i) {
        if (static_cast<size_t>(i) < objects.size()) {
            UpdateTmpRecordData(objects[static_cast<size_t>(i)], firstRank + i);
            cache.SetRecordData(i, mTmpRecordData);
        } else {
            cache.ResetRecordData(i);
        }
    }
}

void MyNCMBManager::DownloadRankingData() {
    LogEntry("DownloadRankingData");
    if (!mStore) return;
    StoreQuery q = VisibleEntries();
    RankingOrder(q);
    q.SetLimit(10);
    mStore->Find(q, [this](const std::optional<StoreError>& error, std::vector<StoreObject> found) {
        if (error) return;
        Global& global = Global::Instance();
        FillCache(global.mRankingTop10SaveData, found, 1);
        global.SaveRankingTop10SD();
        // The second half of the chain starts only once the top ten is in its cache, and it ranks
        // the score that was sent.
        CheckMyRank(global.mSystemSaveData.mSentScore);
    });
}

void MyNCMBManager::CheckMyRank(int score) {
    LogEntry("CheckMyRank");
    StoreQuery q = VisibleEntries();
    // Strictly greater, so players with equal scores get the same base rank: with 41 better scores
    // it is 42, however many others tie.
    q.WhereGreaterThan(COL_INT_SCORE, score);
    mStore->Count(q, [this](const std::optional<StoreError>& error, int count) {
        if (error) return;
        DownloadAroundRankingData(count + 1);
    });
}

void MyNCMBManager::DownloadAroundRankingData(int baseRank) {
    LogEntry("DownloadAroundRankingData");
    if (baseRank < 0) return;
    int n = Global::Instance().mRankingAroundSaveData.mMaxRecordNum;
    // Centres the window on baseRank as a zero-based offset. With a capacity of 20 and baseRank
    // 50, start is 50 - 10 - 1 = 39, which gives ranks 40 to 59.
    int start = baseRank - n / 2 - 1;
    // Skipping at least ten rows keeps the top ten out of this list: baseRank 5 still starts at
    // rank 11.
    if (start < 10) start = 10;
    StoreQuery q = VisibleEntries();
    RankingOrder(q);
    q.SetSkip(start).SetLimit(n);
    mStore->Find(q, [this, start](const std::optional<StoreError>& error, std::vector<StoreObject> found) {
        if (error) return;
        Global& global = Global::Instance();
        FillCache(global.mRankingAroundSaveData, found, start + 1);
        global.SaveRankingAroundSD();
        // Raised as the last step, when both caches are filled; an error anywhere earlier in the
        // chain leaves the flag as it was.
        global.mShareData.mRankingDataDownloadFinishFlg = true;
    });
}
