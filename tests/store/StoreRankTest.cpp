// The ranking's count and pages as the store answers them from its rank index, checked against
// a brute-force ranking of the rows read straight from the database, on both backends, before
// and after a graceful restart and a crash.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <chrono>

#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "StoreClient.h"
#include "StoreHarness.h"

using cmstore::StoreClient;
using cmtest::StoreProcess;
using cmtest::TempDir;
using nlohmann::json;

namespace {

const std::string kObjects = "/v1/classes/RankingDataClass/objects";
const std::string kQuery = "/v1/classes/RankingDataClass/query";
const std::string kCount = "/v1/classes/RankingDataClass/count";

// One row as the database holds it. An empty optional stands for NULL, which has to stay distinct
// from 0 and false because it filters and sorts differently.
struct DbRow {
  std::string id;
  std::optional<std::int64_t> score, coin, level;
  std::int64_t date = 0;
  std::optional<bool> banned;
};

// Level 2 gives {"ng_flg": false, "penalty_level": {"$lte": 2}}. Callers that count the rows ahead
// of a score add a "score" condition to it.
json Visible(std::int64_t level) { return {{"ng_flg", false}, {"penalty_level", {{"$lte", level}}}}; }

// Every test gets its own database and its own serve process, and compares the answers sent over
// HTTP with rows read around the store.
class StoreRankTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string error;
    mDb = cmtest::BackendDatabase(GetParam(), mDir, error);
    ASSERT_FALSE(mDb.empty()) << error;
    mStore = std::make_unique<StoreProcess>(mDb, mDir.Path());
    // Has to come before Start, since a changed setting only reaches a newly started process.
    mStore->SetSetting("rank_index", "on");
    ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
    Connect();
    // The player starts with nothing but the app key and registers; the credentials it then holds
    // are reused after restarts and by other clients.
    mPlayer = std::make_unique<StoreClient>("127.0.0.1", mStore->Port(), StoreClient::Credentials{mStore->Keys().appKey, "", "", ""});
    ASSERT_TRUE(mPlayer->Register());
  }

  void TearDown() override {
    // Printed here because the members are destroyed after TearDown, and the log file goes with
    // the scratch folder.
    if (HasFailure() && mStore) std::fprintf(stderr, "store log:\n%s\n", mStore->LogTail().c_str());
  }

  void Connect() {
    mMaster = std::make_unique<StoreClient>("127.0.0.1", mStore->Port(),
                                            StoreClient::Credentials{mStore->Keys().appKey, "", "", mStore->Keys().masterKey});
  }

  // Needed after each restart because the port can change. The credentials are read from the old
  // client before it is replaced, so the player is the same one and does not register again.
  void Reconnect() {
    Connect();
    mPlayer = std::make_unique<StoreClient>("127.0.0.1", mStore->Port(), mPlayer->Creds());
  }

  // Reads the table without going through the store, so an error in the index cannot hide in the
  // expected values. The rows come in no particular order; Ranking sorts them.
  std::vector<DbRow> ReadRows() {
    std::vector<DbRow> rows;
    const char* sql =
        "SELECT \"objectId\", \"score\", \"coin\", \"updateDate\", \"ng_flg\", \"penalty_level\" FROM "
        "\"c_RankingDataClass\"";
    if (GetParam() == "sqlite") {
      sqlite3* db = nullptr;
      EXPECT_EQ(sqlite3_open_v2(mDb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
      auto opt = [&](int col) -> std::optional<std::int64_t> {
        // sqlite3_column_int64 returns 0 for NULL, so the type is checked first.
        if (sqlite3_column_type(st, col) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_int64(st, col);
      };
      while (sqlite3_step(st) == SQLITE_ROW) {
        DbRow r;
        // SQLite's text pointer is good only until the next step, so it is copied into the string
        // at once.
        r.id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        r.score = opt(1);
        r.coin = opt(2);
        r.date = sqlite3_column_int64(st, 3);
        // SQLite hands the flag back as an integer, while the PostgreSQL branch below gets the
        // text 't' or 'f'.
        if (auto b = opt(4)) r.banned = *b != 0;
        r.level = opt(5);
        rows.push_back(r);
      }
      sqlite3_finalize(st);
      sqlite3_close(db);
    } else {
      PGconn* pg = PQconnectdb(mDb.c_str());
      EXPECT_EQ(PQstatus(pg), CONNECTION_OK);
      PGresult* res = PQexec(pg, sql);
      EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK);
      auto opt = [&](int row, int col) -> std::optional<std::int64_t> {
        // PQgetvalue gives an empty string for NULL, and stoll would throw on that. The other
        // values arrive as text because PQexec returns text results.
        if (PQgetisnull(res, row, col)) return std::nullopt;
        return std::stoll(PQgetvalue(res, row, col));
      };
      for (int i = 0; i < PQntuples(res); ++i) {
        DbRow r;
        r.id = PQgetvalue(res, i, 0);
        r.score = opt(i, 1);
        r.coin = opt(i, 2);
        r.date = std::stoll(PQgetvalue(res, i, 3));
        if (!PQgetisnull(res, i, 4)) r.banned = PQgetvalue(res, i, 4)[0] == 't';
        r.level = opt(i, 5);
        rows.push_back(r);
      }
      PQclear(res);
      PQfinish(pg);
    }
    return rows;
  }

  // The ranking by the query's definition; NULL keys sort as each database sorts them.
  std::vector<const DbRow*> Ranking(const std::vector<DbRow>& rows, std::int64_t level) const {
    // The result points into rows, so the caller must keep that vector alive and unchanged for as
    // long as it uses the ranking.
    std::vector<const DbRow*> v;
    for (const auto& r : rows) {
      // An empty optional does not equal false, so a NULL flag drops the row, as the SQL
      // comparison would. A NULL level drops it too.
      if (r.banned == false && r.level && *r.level <= level) v.push_back(&r);
    }
    // PostgreSQL treats NULL as larger than any value and SQLite as smaller, so in descending
    // order it comes first in one and last in the other.
    const bool nullsFirst = GetParam() == "postgresql";
    // Returns 1 when a ranks ahead of b, -1 when behind and 0 on a tie. NULL against 5 gives 1 on
    // PostgreSQL and -1 on SQLite.
    auto before = [nullsFirst](const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b) -> int {
      if (a == b) return 0;
      if (!a) return nullsFirst ? 1 : -1;
      if (!b) return nullsFirst ? -1 : 1;
      return *a > *b ? 1 : -1;
    };
    std::sort(v.begin(), v.end(), [&](const DbRow* a, const DbRow* b) {
      // Zero means the key is tied and the next one decides: score, coin, date, then id. Since ids
      // differ, no two rows are left tied.
      if (int c = before(a->score, b->score)) return c > 0;
      if (int c = before(a->coin, b->coin)) return c > 0;
      if (a->date != b->date) return a->date > b->date;
      return a->id > b->id;
    });
    return v;
  }

  std::int64_t Count(const json& where) {
    auto r = mPlayer->Send("POST", kCount, json{{"where", where}});
    EXPECT_EQ(r.status, 200) << r.raw;
    // The -1 stands for an answer without a count; no real count can equal it.
    return r.body.value("count", std::int64_t{-1});
  }

  std::vector<std::string> Page(std::int64_t level, std::int64_t skip, int limit) {
    auto r = mPlayer->Send("POST", kQuery,
                           json{{"where", Visible(level)},
                                {"order", {"-score", "-coin", "-updateDate"}},
                                {"limit", limit},
                                {"skip", skip}});
    EXPECT_EQ(r.status, 200) << r.raw;
    std::vector<std::string> ids;
    for (const auto& o : r.body["results"]) ids.push_back(o.value("objectId", ""));
    return ids;
  }

  // For sampled players: the rank count of their score and their around list (as the game
  // computes its start rank), plus every level's top ten and size.
  void ExpectAgreement(int samples, const char* phase) {
    SCOPED_TRACE(phase);
    auto rows = ReadRows();
    ASSERT_FALSE(rows.empty());
    const std::int64_t levels[] = {0, 1, 2, 5, 9};
    // Kept in the order of levels, so that one index picks both the level and its ranking in the
    // sampling loop.
    std::vector<std::vector<const DbRow*>> rankings;
    for (std::int64_t level : levels) {
      rankings.push_back(Ranking(rows, level));
      const auto& ranking = rankings.back();
      ASSERT_EQ(Count(Visible(level)), static_cast<std::int64_t>(ranking.size())) << "level " << level;
      std::vector<std::string> top;
      for (size_t i = 0; i < ranking.size() && i < 10; ++i) top.push_back(ranking[i]->id);
      ASSERT_EQ(Page(level, 0, 10), top) << "level " << level;
    }
    for (int s = 0; s < samples; ++s) {
      const DbRow& player = rows[mRng() % rows.size()];
      size_t li = mRng() % std::size(levels);
      const std::int64_t level = levels[li];
      const auto& ranking = rankings[li];
      // A sampled row without a score borrows one from 0 to 19, so the count is also tried with
      // scores above the 15 that CreateEntry can give.
      const std::int64_t score = player.score.value_or(static_cast<std::int64_t>(mRng() % 20));
      std::int64_t ahead = 0;
      // Adds 1 for each visible row with a higher score. A NULL score adds nothing, just as "$gt"
      // does not match it.
      for (const auto* r : ranking) ahead += r->score && *r->score > score;
      json where = Visible(level);
      where["score"] = {{"$gt", score}};
      const std::int64_t count = Count(where);
      ASSERT_EQ(count, ahead) << "level " << level << " score " << score;
      // The player's rank is count + 1 and the page starts 16 places earlier, but never inside the
      // top ten. A count of 40 gives skip 25; a count of 3 would give -12 and becomes 10.
      const std::int64_t skip = std::max<std::int64_t>(10, count + 1 - 16);
      std::vector<std::string> want;
      // Stops at the end of the ranking, so a skip past the end expects an empty page.
      for (std::int64_t i = skip; i < static_cast<std::int64_t>(ranking.size()) && i < skip + 30; ++i) {
        want.push_back(ranking[static_cast<size_t>(i)]->id);
      }
      ASSERT_EQ(Page(level, skip, 30), want) << "level " << level << " skip " << skip;
    }
  }

  // Draws the score from 0 to 15 and the coin from 0 to 2, so many entries tie and the later sort
  // keys have to decide.
  std::string CreateEntry(int i) {
    json body{{"uuid1", 1000 + i},  {"uuid2", 7},      {"ng_flg", false}, {"penalty_level", 0}, {"eng_flg", true},
              {"version_code", 10}, {"name", "k"},     {"score", static_cast<int>(mRng() % 16)},
              {"coin", static_cast<int>(mRng() % 3)}, {"time", 40},     {"info", 1051208307}};
    auto r = mPlayer->Send("POST", kObjects, body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body.value("objectId", "");
  }

  // Moderation goes through the client that holds the master key; the player's client sends only
  // the creates and score updates.
  void MasterSet(const std::string& id, const json& body) {
    auto r = mMaster->Send("PUT", kObjects + "/" + id, body);
    ASSERT_EQ(r.status, 200) << r.raw;
  }

  // Declared before mStore so that it is destroyed after it: the process is killed first, then its
  // folder is removed.
  TempDir mDir;
  std::string mDb;
  std::unique_ptr<StoreProcess> mStore;
  std::unique_ptr<StoreClient> mPlayer, mMaster;
  // The fixed seed makes each run draw the same sequence.
  std::mt19937 mRng{7};
};

TEST_P(StoreRankTest, CountsAndPagesEqualABruteForceRankingAcrossWritesAndRestarts) {
  // Shows that the index was built at start; without this, answers taken from plain SQL could pass
  // the comparisons too.
  EXPECT_NE(mStore->LogTail().find("\"event\":\"rank_index_built\""), std::string::npos);
  // Heavy ties: 16 scores and 3 coin values over 240 entries, over several penalty levels.
  std::vector<std::string> ids;
  for (int i = 0; i < 240; ++i) ids.push_back(CreateEntry(i));
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i % 10 == 3) MasterSet(ids[i], {{"ng_flg", true}});
    // The factor applies to i % 3 first: i = 9 gives level 1, i = 1 gives 3 and i = 5 gives 5. The
    // next line may overwrite it: i = 29 gets 5 and then 2.
    if (i % 4 == 1) MasterSet(ids[i], {{"penalty_level", static_cast<int>(1 + i % 3 * 2)}});  // 1, 3, 5
    if (i % 9 == 2) MasterSet(ids[i], {{"penalty_level", 2}});
  }
  ExpectAgreement(1000, "after creates and moderation");

  // Entries move, are unbanned, deleted, re-created; one loses its score for a while.
  for (int i = 0; i < 60; ++i) {
    // Ids are drawn with repeats, so one entry may move several times.
    const std::string& id = ids[mRng() % ids.size()];
    auto r = mPlayer->Send("PUT", kObjects + "/" + id,
                           json{{"score", static_cast<int>(mRng() % 16)}, {"coin", static_cast<int>(mRng() % 3)}});
    // Banned entries still accept a store update; the game itself stops updating them.
    EXPECT_EQ(r.status, 200) << r.raw;
  }
  // Entry 3 was banned by the loop above (3 % 10 == 3), so this brings a row back into the
  // ranking.
  MasterSet(ids[3], {{"ng_flg", false}});
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(mMaster->Send("DELETE", kObjects + "/" + ids[20 + static_cast<size_t>(i)], std::string()).status, 200);
  }
  // Drops the five deleted ids; a later update that drew one of them would not find its row.
  ids.erase(ids.begin() + 20, ids.begin() + 25);
  for (int i = 0; i < 10; ++i) ids.push_back(CreateEntry(300 + i));
  // Entry 7 meets none of the three moderation conditions, so it is visible at every level and its
  // NULL score affects every ranking checked.
  MasterSet(ids[7], {{"score", nullptr}});
  ExpectAgreement(300, "with a NULL score (answered by SQL)");
  MasterSet(ids[7], {{"score", 9}});
  ExpectAgreement(300, "after updates and deletes");

  mStore->Kill(SIGTERM);
  // Status 0 means that the process ended by itself after SIGTERM; death by the signal would give
  // -1.
  ASSERT_EQ(mStore->Wait(), 0);
  ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
  Reconnect();
  ExpectAgreement(300, "after a graceful restart");

  // Writes acknowledged just before a crash are in the rebuilt index.
  for (int i = 0; i < 20; ++i) {
    auto r = mPlayer->Send("PUT", kObjects + "/" + ids[mRng() % ids.size()], json{{"score", static_cast<int>(mRng() % 16)}});
    // Each write has to be acknowledged before the kill below, since only acknowledged writes are
    // required to survive it.
    ASSERT_EQ(r.status, 200) << r.raw;
  }
  mStore->Kill(SIGKILL);
  // The status is not checked, because a killed process gives -1. The call reaps the child and
  // clears mPid before the next Start.
  mStore->Wait();
  ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
  Reconnect();
  ExpectAgreement(300, "after a crash");
}

// Read-backs of one row from many threads at once: whatever order they finish in, the index
// must end with the row as last committed. Nothing may have made the index stale (which would
// send the checks to SQL and prove nothing).
TEST_P(StoreRankTest, ConcurrentWritesToOneRowLeaveTheIndexEqualToTheDatabase) {
  std::vector<std::string> ids;
  for (int i = 0; i < 60; ++i) ids.push_back(CreateEntry(i));
  // That makes 960 writes, of which the first 12 threads send 720 to the same row.
  constexpr int kThreads = 16, kWrites = 60;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread has its own client and generator; mRng is not safe to share between threads.
      // The seeds are fixed, so only the interleaving changes from run to run.
      StoreClient player("127.0.0.1", mStore->Port(), mPlayer->Creds());
      std::mt19937 rng(static_cast<unsigned>(100 + t));
      for (int i = 0; i < kWrites; ++i) {
        // Most threads fight over the first row; the others move random ones.
        const std::string& id = t < 12 ? ids[0] : ids[rng() % ids.size()];
        auto r = player.Send("PUT", kObjects + "/" + id,
                             json{{"score", static_cast<int>(rng() % 16)}, {"coin", static_cast<int>(rng() % 3)}});
        // Failures are only counted here and are asserted after the join, on the test's own
        // thread.
        if (r.status != 200) ++failed;
      }
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(failed.load(), 0);
  const auto rows = ReadRows();
  std::vector<std::string> want;
  for (const auto* r : Ranking(rows, 9)) want.push_back(r->id);
  // No entry is banned or penalised in this test, and the limit of 1000 exceeds the 60 rows, so
  // this one page holds the complete ranking.
  EXPECT_EQ(Page(9, 0, 1000), want);
  ExpectAgreement(200, "after concurrent writes to the same rows");
  std::ifstream in(mDir.Path() + "/store.log");
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_EQ(log.str().find("rank_index_stale"), std::string::npos);
  // The first and last positions are equal only if the event does not occur a second time.
  EXPECT_EQ(log.str().find("\"event\":\"rank_index_built\""), log.str().rfind("\"event\":\"rank_index_built\""))
      << "built once at start, never rebuilt";
}

// Two serve processes over one PostgreSQL database: each index follows the other's writes,
// also after its notification connection was cut and writes went by unseen.
class StoreRankSharedTest : public StoreRankTest {
 protected:
  // Waits until this client's process shows the whole ranking as the database holds it.
  bool CaughtUp() {
    for (int i = 0; i < 100; ++i) {
      const auto rows = ReadRows();  // the ranking points into it
      auto ranking = Ranking(rows, 9);
      std::vector<std::string> want;
      for (const auto* r : ranking) want.push_back(r->id);
      auto got = Page(9, 0, 1000);
      if (got == want) return true;
      // Only the last try reports, with the length of the matching start, which tells a missing
      // row from a wrong order.
      if (i == 99) {
        size_t same = 0;
        while (same < got.size() && same < want.size() && got[same] == want[same]) ++same;
        std::fprintf(stderr, "got %zu rows, want %zu, equal up to %zu\n", got.size(), want.size(), same);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Count and Page send through mPlayer, so replacing it points CaughtUp and ExpectAgreement at
  // the process on that port.
  void Use(StoreClient::Credentials creds, int port) {
    mPlayer = std::make_unique<StoreClient>("127.0.0.1", port, creds);
  }
};

TEST_P(StoreRankSharedTest, EachProcessAnswersTheRanksOfTheOthersWrites) {
  TempDir otherDir;
  // Shares the database but needs its own folder, because the names of the settings, log and port
  // files are fixed.
  StoreProcess other(mDb, otherDir.Path());
  ASSERT_TRUE(other.Start()) << other.LogTail();
  const auto creds = mPlayer->Creds();
  StoreClient otherPlayer("127.0.0.1", other.Port(), creds);
  StoreClient otherMaster("127.0.0.1", other.Port(), {other.Keys().appKey, "", "", other.Keys().masterKey});

  std::vector<std::string> ids;
  for (int i = 0; i < 120; ++i) {
    // Created alternately through both processes, moderated through the other one.
    StoreClient& via = i % 2 ? otherPlayer : *mPlayer;
    json body{{"uuid1", 5000 + i}, {"uuid2", 7}, {"score", static_cast<int>(mRng() % 12)}, {"coin", static_cast<int>(mRng() % 2)}};
    auto r = via.Send("POST", kObjects, body);
    ASSERT_EQ(r.status, 201) << r.raw;
    ids.push_back(r.body["objectId"]);
    if (i % 5 == 0) {
      // Moderation always goes through the second process, so a row with an even i is written by
      // both. Row 10 is created by the first and gets level 2 from the second.
      ASSERT_EQ(otherMaster.Send("PUT", kObjects + "/" + ids.back(), json{{"penalty_level", 1 + i % 3}}).status, 200);
    }
    if (i % 11 == 0) {
      ASSERT_EQ(otherMaster.Send("PUT", kObjects + "/" + ids.back(), json{{"ng_flg", true}}).status, 200);
    }
  }
  // ExpectAgreement does not retry, so each process must have caught up before it is checked.
  ASSERT_TRUE(CaughtUp());
  ExpectAgreement(300, "first process");
  Use(creds, other.Port());
  ASSERT_TRUE(CaughtUp());
  ExpectAgreement(300, "second process");

  // Cut every notification connection; the writes meanwhile reach the others by the rebuild
  // that follows their reconnect.
  PGconn* pg = PQconnectdb(mDb.c_str());
  ASSERT_EQ(PQstatus(pg), CONNECTION_OK);
  // Picks the sessions whose latest statement was a LISTEN. This query begins with SELECT, so it
  // does not end its own session.
  PQclear(PQexec(pg, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE 'LISTEN%'"));
  PQfinish(pg);
  // Sent straight after the cut and through both processes, so each has writes of the other to
  // catch up on.
  for (int i = 0; i < 30; ++i) {
    StoreClient& via = i % 2 ? otherPlayer : *mPlayer;
    auto r = via.Send("PUT", kObjects + "/" + ids[mRng() % ids.size()], json{{"score", static_cast<int>(mRng() % 12)}});
    ASSERT_EQ(r.status, 200) << r.raw;
  }
  Use(creds, mStore->Port());
  ASSERT_TRUE(CaughtUp());
  ExpectAgreement(300, "first process after reconnecting");
  Use(creds, other.Port());
  ASSERT_TRUE(CaughtUp());
  ExpectAgreement(300, "second process after reconnecting");
  // Both really lost their notification connection and listened again.
  for (const std::string& dir : {mDir.Path(), otherDir.Path()}) {
    std::ifstream in(dir + "/store.log");
    std::stringstream log;
    log << in.rdbuf();
    // Without this check the test would also pass if the cut had hit no connection at all.
    EXPECT_NE(log.str().find("\"state\":\"resumed\""), std::string::npos) << dir;
  }
}

// Only PostgreSQL is listed, since the test connects to mDb with libpq and cuts server sessions.
INSTANTIATE_TEST_SUITE_P(Postgres, StoreRankSharedTest, ::testing::Values("postgresql"),
                         [](const auto& p) { return p.param; });

INSTANTIATE_TEST_SUITE_P(Backends, StoreRankTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

}  // namespace
