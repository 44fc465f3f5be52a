// The game's ranking client against a real cindermount-store on loopback, on SQLite and on a
// PostgreSQL server the test starts itself.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "StoreClient.h"
#include "StoreHarness.h"
#include "data/Global.h"
#include "datastore/DataStore.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/PersistentDataPath.h"
#include "ranking/MyNCMBManager.h"
#include "ranking/StoreCredentialFile.h"
#include "world/RandomManager.h"

using cmstore::StoreClient;
using cmtest::StoreProcess;
using cmtest::TempDir;
using nlohmann::json;

namespace {

// Works on its own copy of j, so the caller's object stays as it was; an existing key is
// overwritten.
json With(json j, const std::string& key, const json& value) {
    j[key] = value;
    return j;
}

const std::string kObjects = "/v1/classes/RankingDataClass/objects";
const std::string kQuery = "/v1/classes/RankingDataClass/query";

// Runs each test against a store process of its own, with the backend named by the parameter. Two
// clients talk to it: the game's manager, which is under test, and a master-key client that plants
// rows and reads back what was stored.
class MyNCMBManagerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        std::string error;
        // An empty result means the backend could not be prepared. The fatal assertion then leaves
        // SetUp with mStore still null, which is why TearDown tests it before asking for the log.
        std::string db = cmtest::BackendDatabase(GetParam(), mStoreDir, error);
        ASSERT_FALSE(db.empty()) << error;
        mStore = std::make_unique<StoreProcess>(db, mStoreDir.Path());
        ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
        mMaster = std::make_unique<StoreClient>(
            "127.0.0.1", mStore->Port(), StoreClient::Credentials{mStore->Keys().appKey, "", "", mStore->Keys().masterKey});

        // Comes before the singletons are reset, so that the save data they load and write next
        // lies in this test's own folder.
        engine::SetPersistentDataPath(mGameDir.Path());
        Global::ResetInstance();
        RandomManager::ResetInstance();
        Connect(mStore->Port());
    }

    void TearDown() override {
        // The manager goes first: its data store was given a plain pointer to the credentials,
        // which are freed on the next line.
        MyNCMBManager::ResetInstance();
        mCredentials.reset();
        Global::ResetInstance();
        // Clears the seed before the reset, or the next test's generator would start from the
        // fixed sequence.
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
        engine::SetPersistentDataPath("");
        engine::Log::SetConsole(true);
        if (HasFailure() && mStore) std::fprintf(stderr, "store log:\n%s\n", mStore->LogTail().c_str());
    }

    // Gives the manager a new connection, as if the game had been restarted. The credential file
    // lies in the game folder, so a second call in the same test finds the same installation. The
    // old manager is dropped before the credentials its data store points to are replaced.
    void Connect(int port) {
        MyNCMBManager::ResetInstance();
        mCredentials = std::make_unique<StoreCredentialFile>(
            engine::FileSystem::Host(), mGameDir.Path() + "/" + StoreCredentialFile::FILE_NAME);
        datastore::StoreConfig config{"http://127.0.0.1:" + std::to_string(port), mStore->Keys().appKey, 5000, 2000};
        MyNCMBManager::Instance().SetDataStore(std::make_shared<datastore::DataStore>(config, mCredentials.get()));
    }

    // Runs frames until every request, and every request its completions started, has finished.
    void Pump() {
        auto& m = MyNCMBManager::Instance();
        for (int i = 0; i < 4000; ++i) {
            // Completions run inside this update and may start further requests, so the pending
            // count is read after it and not before.
            m.UpdateMyNCMBManager();
            if (m.GetDataStore()->Pending() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Reached after 4000 rounds with 2 ms of sleep each, at least 8 seconds. FAIL leaves this
        // helper only; the calling test carries on with its own checks.
        FAIL() << "the ranking client never finished";
    }

    // A finished run as the game would upload it. The default name is not ASCII, so the upload
    // test also proves that such text survives the trip to the store and back.
    static RankingRecordData Run(int score, int coin, const std::string& name = "ナイト") {
        RankingRecordData r;
        r.InitRankingRecordData(0, 0, 0, name, score, 60, coin, RankingRecordData::CreatePlayerInfo(3, 4, 5, 2, 7));
        return r;
    }

    // A row as the store keeps it. By default it is neither banned nor penalised, and uuid2 is the
    // same in all of them, so rows are told apart by uuid1.
    json Entry(int uuid1, int score, int coin, int level = 0, bool banned = false) {
        return {{"uuid1", uuid1}, {"uuid2", 99},          {"ng_flg", banned}, {"penalty_level", level},
                {"name", "p" + std::to_string(uuid1)}, {"score", score}, {"coin", coin},
                {"time", 10},     {"info", 1000000000}};
    }

    std::string Create(const json& body) {
        auto r = mMaster->Send("POST", kObjects, body);
        EXPECT_EQ(r.status, 201) << r.raw;
        return r.body.value("objectId", "");
    }

    // Reads the rows with the master client, highest score first, so index 0 is the best entry.
    // Equal scores are ordered by objectId to keep the result stable.
    json All() {
        auto r = mMaster->Send("POST", kQuery, json{{"order", {"-score", "objectId"}}, {"limit", 1000}});
        EXPECT_EQ(r.status, 200) << r.raw;
        return r.body["results"];
    }

    // Looks the singleton up on each call, so after Global::ResetInstance it reaches the reloaded
    // data. A reference kept across a reset would dangle.
    SystemSaveData& Record() { return Global::Instance().mSystemSaveData; }
    ShareData& Share() { return Global::Instance().mShareData; }

    // Members are destroyed in reverse order, so the clients and the store process go before the
    // folders they use.
    TempDir mStoreDir;
    TempDir mGameDir;
    std::unique_ptr<StoreProcess> mStore;
    std::unique_ptr<StoreClient> mMaster;
    std::unique_ptr<StoreCredentialFile> mCredentials;
};

TEST_P(MyNCMBManagerTest, FirstUploadCreatesTheEntryAndLaterUploadsUpdateIt) {
    // Zero means that this installation has no ranking identity yet.
    ASSERT_EQ(Record().mNcmbUuid1, 0);
    MyNCMBManager::Instance().UploadMyRankData(Run(123, 4));
    Pump();

    int uuid1 = Record().mNcmbUuid1;
    EXPECT_GE(uuid1, 1000000000);
    EXPECT_LT(uuid1, 2000000000);
    EXPECT_TRUE(Share().mRankingDataDownloadReserveFlg);
    json all = All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["uuid1"], uuid1);
    EXPECT_EQ(all[0]["uuid2"], Record().mNcmbUuid2);
    EXPECT_EQ(all[0]["ng_flg"], false);
    EXPECT_EQ(all[0]["penalty_level"], 0);
    EXPECT_EQ(all[0]["name"], "ナイト");
    EXPECT_EQ(all[0]["score"], 123);
    EXPECT_EQ(all[0]["version_code"], 10);
    EXPECT_EQ(all[0]["info"], RankingRecordData::CreatePlayerInfo(3, 4, 5, 2, 7));

    // The identity reached the disk: a restarted game keeps it.
    Global::ResetInstance();
    EXPECT_EQ(Record().mNcmbUuid1, uuid1);

    // Cleared so that the check at the end can only be met by the second upload.
    Share().mRankingDataDownloadReserveFlg = false;
    Connect(mStore->Port());  // a new process with the same installation file
    MyNCMBManager::Instance().UploadMyRankData(Run(250, 9));
    Pump();
    all = All();
    ASSERT_EQ(all.size(), 1u) << "the second upload updates, it does not add";
    EXPECT_EQ(all[0]["score"], 250);
    EXPECT_EQ(all[0]["coin"], 9);
    EXPECT_TRUE(Share().mRankingDataDownloadReserveFlg);
}

// Forces the client to pick an identity that is already taken. The upload must then give up: no
// identity is kept, no download is reserved, and the planted row stays the only one.
TEST_P(MyNCMBManagerTest, CandidateCollisionCreatesNothing) {
    RandomManager::SetSeedOption(4242);
    RandomManager::ResetInstance();
    // Draws the number the client is going to draw. The reset that follows restarts the seeded
    // sequence, so the same bounds give the same candidate again; changing the range or the order
    // of draws in the client would break this setup.
    int candidate = RandomManager::Instance().GetIntRand(1000000000, 2000000000);
    RandomManager::ResetInstance();
    // Entry uses 99 for uuid2; the player's own value replaces it so that both halves of the
    // identity collide.
    Create(With(Entry(candidate, 5, 0), "uuid2", Record().mNcmbUuid2));

    MyNCMBManager::Instance().UploadMyRankData(Run(300, 1));
    Pump();
    EXPECT_EQ(Record().mNcmbUuid1, 0);
    EXPECT_FALSE(Share().mRankingDataDownloadReserveFlg);
    EXPECT_EQ(All().size(), 1u);
}

TEST_P(MyNCMBManagerTest, DeletedEntryDropsTheIdentityAndUploadsNothing) {
    MyNCMBManager::Instance().UploadMyRankData(Run(50, 0));
    Pump();
    ASSERT_NE(Record().mNcmbUuid1, 0);
    std::string id = All()[0]["objectId"];
    // Removes the row behind the game's back, while the save data still holds its identity.
    ASSERT_EQ(mMaster->Send("DELETE", kObjects + "/" + id, std::string()).status, 200);
    Share().mRankingDataDownloadReserveFlg = false;

    MyNCMBManager::Instance().UploadMyRankData(Run(60, 0));
    Pump();
    EXPECT_EQ(Record().mNcmbUuid1, 0);
    EXPECT_EQ(All().size(), 0u);
    EXPECT_FALSE(Share().mRankingDataDownloadReserveFlg);
    // Drops the copy in memory, so the next read has to come from the save file.
    Global::ResetInstance();
    EXPECT_EQ(Record().mNcmbUuid1, 0) << "the lost identity was written to disk";
}

TEST_P(MyNCMBManagerTest, BannedEntryIsNotUpdatedButItsPenaltyReachesThePlayer) {
    MyNCMBManager::Instance().UploadMyRankData(Run(50, 0));
    Pump();
    std::string id = All()[0]["objectId"];
    // The ban is set with the master client after the game has created its row.
    ASSERT_EQ(mMaster->Send("PUT", kObjects + "/" + id, json{{"ng_flg", true}, {"penalty_level", 2}}).status, 200);
    Share().mRankingDataDownloadReserveFlg = false;

    MyNCMBManager::Instance().UploadMyRankData(Run(999, 0));
    Pump();
    // The 999 was not stored, yet the upload still brought the penalty level back into the save
    // data.
    EXPECT_EQ(All()[0]["score"], 50);
    EXPECT_EQ(Record().mPenaltyLevel, 2);
    EXPECT_FALSE(Share().mRankingDataDownloadReserveFlg);
}

TEST_P(MyNCMBManagerTest, DownloadHonoursBansPenaltiesAndEmptiesMissingRows) {
    Create(Entry(1000000001, 90, 0));
    Create(Entry(1000000002, 80, 0, 0, true));  // banned
    Create(Entry(1000000003, 70, 0, 2));        // penalised
    Create(Entry(1000000004, 60, 5));
    Create(Entry(1000000005, 60, 3));

    Record().mPenaltyLevel = 0;
    Record().mSentScore = 65;
    MyNCMBManager::Instance().DownloadRankingData();
    Pump();
    ASSERT_TRUE(Share().mRankingDataDownloadFinishFlg);
    auto& top = Global::Instance().mRankingTop10SaveData;
    RankingRecordData row;
    std::vector<int> uuids;
    for (int i = 0; i < top.mMaxRecordNum; ++i) {
        top.GetRecordData(i, row);
        uuids.push_back(row.mUuid1);
        // A uuid1 of 0 marks an empty row, whose rank is not checked.
        if (row.mUuid1 != 0) {
            EXPECT_EQ(row.mRank, i + 1);
        }
    }
    // At level 0 the banned 80 and the penalised 70 drop out, leaving 90, 60 and 60. The tie goes
    // to the entry with more coins, 5 before 3, and the other seven of the ten rows are emptied.
    EXPECT_EQ(uuids, (std::vector<int>{1000000001, 1000000004, 1000000005, 0, 0, 0, 0, 0, 0, 0}));

    // Level 2 also sees the penalised entry, never the banned one.
    Share().mRankingDataDownloadFinishFlg = false;
    Record().mPenaltyLevel = 2;
    MyNCMBManager::Instance().DownloadRankingData();
    Pump();
    top.GetRecordData(1, row);
    EXPECT_EQ(row.mUuid1, 1000000003);
    // Level 2 sees 90, 70, 60 and 60, so index 4 is the first empty row. It would be filled if the
    // banned 80 had slipped in.
    top.GetRecordData(4, row);
    EXPECT_EQ(row.mUuid1, 0);

    // Both caches reached their files.
    Global::ResetInstance();
    Global::Instance().mRankingTop10SaveData.GetRecordData(1, row);
    EXPECT_EQ(row.mUuid1, 1000000003);
}

TEST_P(MyNCMBManagerTest, MissingColumnsTakeTheirDefaults) {
    // Leaves out the name, the info, the coins, the time and both uuids, so the client has to fill
    // them in.
    Create(json{{"score", 10}, {"ng_flg", false}, {"penalty_level", 0}});
    MyNCMBManager::Instance().DownloadRankingData();
    Pump();
    RankingRecordData row;
    Global::Instance().mRankingTop10SaveData.GetRecordData(0, row);
    EXPECT_EQ(row.mName, "???");
    EXPECT_EQ(row.mScore, 10);
    // The default info decodes to weapon 0 and monster 0, as the next checks show.
    EXPECT_EQ(row.mPlayerInfo, 1000000000);
    EXPECT_EQ(row.GetWeaponId(), 0);
    EXPECT_EQ(row.GetMonsterId(), 0);
}

TEST_P(MyNCMBManagerTest, AroundListOfNinetyNineHigherScores) {
    // 99 higher scores, the player's own entry, and 30 lower ones.
    for (int i = 0; i < 99; ++i) Create(Entry(1100000000 + i, 1000 - i, 0));
    // The higher scores run from 1000 down to 902 and the lower ones from 400 down to 371, so
    // exactly 99 lie above 500 and the player ranks 100th.
    Create(Entry(1200000000, 500, 0));
    for (int i = 0; i < 30; ++i) Create(Entry(1300000000 + i, 400 - i, 0));
    // The list is placed around the score last sent, not around a row looked up by identity: the
    // save data holds no uuid1 here.
    Record().mSentScore = 500;
    MyNCMBManager::Instance().DownloadRankingData();
    Pump();
    ASSERT_TRUE(Share().mRankingDataDownloadFinishFlg);
    auto& around = Global::Instance().mRankingAroundSaveData;
    RankingRecordData row;
    around.GetRecordData(0, row);
    // The 30 rows begin 15 places above the player: 100 - 15 = 85 at index 0, 85 + 29 = 114 at
    // index 29, and the player at index 15.
    EXPECT_EQ(row.mRank, 85);
    around.GetRecordData(29, row);
    EXPECT_EQ(row.mRank, 114);
    around.GetRecordData(15, row);
    EXPECT_EQ(row.mUuid1, 1200000000);
    EXPECT_EQ(row.mRank, 100);
}

TEST_P(MyNCMBManagerTest, UnreachableStoreChangesNothing) {
    Create(Entry(1000000001, 90, 0));
    MyNCMBManager::Instance().DownloadRankingData();
    Pump();
    RankingRecordData before;
    Global::Instance().mRankingTop10SaveData.GetRecordData(0, before);
    ASSERT_EQ(before.mUuid1, 1000000001);
    Share().mRankingDataDownloadFinishFlg = false;

    mStore->Kill(SIGKILL);
    // Waits until the process is gone, so that the requests below cannot reach a store that is
    // still shutting down.
    mStore->Wait();
    MyNCMBManager::Instance().UploadMyRankData(Run(10, 0));
    MyNCMBManager::Instance().DownloadRankingData();
    // Both requests were started before this, so one pump has to see both failures through to the
    // end.
    Pump();
    EXPECT_EQ(Record().mNcmbUuid1, 0);
    EXPECT_FALSE(Share().mRankingDataDownloadReserveFlg);
    EXPECT_FALSE(Share().mRankingDataDownloadFinishFlg);
    RankingRecordData after;
    Global::Instance().mRankingTop10SaveData.GetRecordData(0, after);
    // The row from the earlier download is still there: a failed download must not empty the
    // cached list.
    EXPECT_EQ(after.mUuid1, 1000000001);
}

// Runs the whole suite once for each backend. The lambda uses the backend's name as the test
// suffix, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, MyNCMBManagerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& param) { return param.param; });

} // namespace
