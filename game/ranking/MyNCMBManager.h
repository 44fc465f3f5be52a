#pragma once

#include "ranking/RankingRecordData.h"

#include <memory>
#include <string>
#include <vector>

namespace datastore {
class DataStore;
class StoreObject;
} // namespace datastore

class RankingSaveData;

// The game's only client of the online ranking: uploads the player's sent run, downloads the
// top ten and the ranks around the player into the local caches, and raises the two ShareData
// flags the ranking board polls. Every failure ends its chain silently; nothing is retried.
class MyNCMBManager {
public:
    static constexpr const char* RANKING_DATA_CLASS = "RankingDataClass";
    static constexpr const char* COL_INT_UUID_1 = "uuid1";
    static constexpr const char* COL_INT_UUID_2 = "uuid2";
    static constexpr const char* COL_BOOL_NG_FLG = "ng_flg";
    static constexpr const char* COL_INT_PENALTY_LEVEL = "penalty_level";
    static constexpr const char* COL_BOOL_ENG_FLG = "eng_flg";
    static constexpr const char* COL_INT_VERSION_CODE = "version_code";
    static constexpr const char* COL_INT_TOTAL_PLAY_TIME = "total_play_time";
    static constexpr const char* COL_INT_TOTAL_PLAY_NUM = "total_play_num";
    static constexpr const char* COL_INT_TOTAL_COIN_NUM = "total_coin_num";
    static constexpr const char* COL_STR_NAME = "name";
    static constexpr const char* COL_INT_SCORE = "score";
    static constexpr const char* COL_INT_COIN = "coin";
    static constexpr const char* COL_INT_TIME = "time";
    static constexpr const char* COL_INT_INFO = "info";
    static constexpr const char* COL_DATE_UPDATE_DATE = "updateDate";

    static MyNCMBManager& Instance();
    // Forgets the instance and its store client (tests).
    static void ResetInstance();

    // The store client to talk through. Without one every request ends at once as a failure.
    void SetDataStore(std::shared_ptr<datastore::DataStore> store);
    datastore::DataStore* GetDataStore() const { return mStore.get(); }

    void UploadMyRankData(const RankingRecordData& rData);
    void DownloadRankingData();

    // Runs the completions of finished requests; called once per frame on the main thread.
    void UpdateMyNCMBManager();

    static bool GetBoolValue(const datastore::StoreObject& obj, const std::string& colmnName, bool defaultValue);
    static int GetIntValue(const datastore::StoreObject& obj, const std::string& colmnName, int defaultValue);
    static std::string GetStrValue(const datastore::StoreObject& obj, const std::string& colmnName,
                                   const std::string& defaultValue);

    RankingRecordData mTmpRecordData;

private:
    MyNCMBManager() = default;

    void CheckMyRank(int score);
    void DownloadAroundRankingData(int baseRank);
    void SetUpdateData(datastore::StoreObject& target, const RankingRecordData& rData);
    void UpdateTmpRecordData(const datastore::StoreObject& obj, int rank);
    void FillCache(RankingSaveData& cache, const std::vector<datastore::StoreObject>& objects, int firstRank);

    std::shared_ptr<datastore::DataStore> mStore;
};
