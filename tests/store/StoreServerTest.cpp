// The real cindermount-store on loopback, once on SQLite and once on a PostgreSQL server that
// the test starts itself.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "Server.h"
#include "StoreClient.h"
#include "StoreHarness.h"

using cmstore::SendTweaks;
using cmstore::StoreClient;
using cmtest::PostgresServer;
using cmtest::StoreProcess;
using cmtest::TempDir;
using nlohmann::json;

namespace {

// Paths of the class under test. A single object is addressed as kObjects + "/" + id; queries and
// counts are POSTs with a JSON body.
const std::string kObjects = "/v1/classes/RankingDataClass/objects";
const std::string kQuery = "/v1/classes/RankingDataClass/query";
const std::string kCount = "/v1/classes/RankingDataClass/count";

// A ranking entry as the game creates it.
json Entry(int uuid1, int score, int coin, const std::string& name = "knight") {
  // Sets the fourteen columns other than the system dates and objectId. The two moderation columns
  // are sent at their defaults, which a create accepts from a player; other values are answered
  // with 403, as the matrix of refused requests shows.
  return {{"uuid1", uuid1},          {"uuid2", 7},          {"ng_flg", false},        {"penalty_level", 0},
          {"eng_flg", true},         {"version_code", 10},  {"total_play_time", 100}, {"total_play_num", 3},
          {"total_coin_num", 50},    {"name", name},        {"score", score},         {"coin", coin},
          {"time", 42},              {"info", 1051208307}};
}

// Takes the object by value, so the caller's entry stays as it was.
json With(json j, const std::string& key, const json& value) {
  j[key] = value;
  return j;
}

// The filter for what a player of this penalty level may see: entries that are not banned and
// whose own level is no higher. Visible(2) lets levels 0, 1 and 2 through.
json Visible(int level) { return {{"ng_flg", false}, {"penalty_level", {{"$lte", level}}}}; }

// The order matches the keys of the class's rank index, score, coin, updateDate, all descending.
// Changing it would turn this into an ordinary query with a bounded skip, see the deep skip test.
json RankingQuery(int level, int limit, int skip = 0) {
  return {{"where", Visible(level)}, {"order", {"-score", "-coin", "-updateDate"}}, {"limit", limit}, {"skip", skip}};
}

// The parameter names the backend. The framework builds a new fixture for each test, so each one
// has its own directory, database and store process, and counts such as "one row in total" can be
// exact.
class StoreServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The order matters: the store needs the database, and the clients need the port of a running
  // store. mA and mB are two separate registered players, so that one can try to change the
  // other's rows; mMaster signs with the master key.
  void SetUp() override {
    std::string error;
    std::string db = cmtest::BackendDatabase(GetParam(), mDir, error);
    ASSERT_FALSE(db.empty()) << error;
    mDb = db;
    mStore = std::make_unique<StoreProcess>(db, mDir.Path());
    ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
    mA = NewInstallation();
    mB = NewInstallation();
    mMaster = Master();
  }

  void TearDown() override {
    // The store runs in another process, so its log is the best clue to a failed test. mStore is
    // null if SetUp stopped before creating it.
    if (HasFailure() && mStore) std::fprintf(stderr, "store log:\n%s\n", mStore->LogTail().c_str());
  }

  // The client starts with just the application key. Register obtains the installation id and
  // secret, which Creds() hands out afterwards. EXPECT is used because ASSERT cannot return from a
  // function with a result.
  std::unique_ptr<StoreClient> NewInstallation() {
    auto c = std::make_unique<StoreClient>("127.0.0.1", mStore->Port(),
                                           StoreClient::Credentials{mStore->Keys().appKey, "", "", ""});
    EXPECT_TRUE(c->Register());
    return c;
  }

  // A client keeps the port it was built with, so tests that restart the store call this again
  // before using mMaster.
  std::unique_ptr<StoreClient> Master() {
    return std::make_unique<StoreClient>(
        "127.0.0.1", mStore->Port(), StoreClient::Credentials{mStore->Keys().appKey, "", "", mStore->Keys().masterKey});
  }

  // The caller becomes the owner of the new row, which decides who may update it later. On failure
  // the id is empty and the test goes on with a recorded error.
  std::string Create(StoreClient& c, const json& body) {
    auto r = c.Send("POST", kObjects, body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body.value("objectId", "");
  }

  void MasterSet(const std::string& id, const json& body) {
    auto r = mMaster->Send("PUT", kObjects + "/" + id, body);
    // An ASSERT in a helper leaves just the helper; the calling test carries on after the failure
    // is recorded.
    ASSERT_EQ(r.status, 200) << r.raw;
  }

  json Find(StoreClient& c, const std::string& id) {
    auto r = c.Send("GET", kObjects + "/" + id, std::string());
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body;
  }

  // Sorted by objectId, so that two snapshots of unchanged data compare equal. One page of 1000 is
  // read, which makes this unfit for tests that store more rows.
  json All() {
    auto r = mMaster->Send("POST", kQuery, json{{"order", {"objectId"}}, {"limit", 1000}});
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["results"];
  }

  std::vector<int> Scores(const json& results) {
    std::vector<int> s;
    for (const auto& o : results) s.push_back(o.value("score", -1));
    return s;
  }

  std::int64_t Count(StoreClient& c, const json& where) {
    auto r = c.Send("POST", kCount, json{{"where", where}});
    EXPECT_EQ(r.status, 200) << r.raw;
    // The fallback of -1 cannot be mistaken for a real count when the reply has none.
    return r.body.value("count", std::int64_t{-1});
  }

  // Rows of a query run straight on the database, as text (NULL as "").
  std::vector<std::vector<std::string>> Sql(const std::string& sql) {
    // Goes round the store and reads the database itself, so it also works while the store process
    // is dead. The SQL must suit both backends, hence the quoted names in the callers.
    std::vector<std::vector<std::string>> rows;
    if (GetParam() == "sqlite") {
      sqlite3* db = nullptr;
      EXPECT_EQ(sqlite3_open(mDb.c_str(), &db), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      // st stays null when the statement did not compile, and the loop is then skipped.
      while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
          const auto* text = sqlite3_column_text(st, c);
          // SQLite returns a null pointer for NULL, which must not reach the string constructor.
          // PQgetvalue below already returns an empty string for NULL.
          row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
      }
      // The statement has to be finalized first, because sqlite3_close refuses to close a
      // connection that still has one.
      sqlite3_finalize(st);
      sqlite3_close(db);
    } else {
      PGconn* pg = PQconnectdb(mDb.c_str());
      EXPECT_EQ(PQstatus(pg), CONNECTION_OK);
      PGresult* res = PQexec(pg, sql.c_str());
      EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(pg);
      for (int r = 0; r < PQntuples(res); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < PQnfields(res); ++c) row.emplace_back(PQgetvalue(res, r, c));
        rows.push_back(std::move(row));
      }
      PQclear(res);
      // PQfinish is needed even when the connection failed, since the object is allocated either
      // way.
      PQfinish(pg);
    }
    return rows;
  }

  // Members are destroyed in reverse order, so the clients go first, then the store process, and
  // the directory it works in last.
  TempDir mDir;
  std::string mDb;
  std::unique_ptr<StoreProcess> mStore;
  std::unique_ptr<StoreClient> mA, mB, mMaster;
};

TEST_P(StoreServerTest, CreatesFindsAndUpdatesObjects) {
  auto health = mA->Send("GET", "/v1/health", std::string());
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body.value("backend", ""), GetParam());

  // Mixes multi-byte characters, both kinds of quote, a semicolon and an SQL comment mark, to show
  // that the value comes back unchanged.
  std::string name = "ケンと'\"; --";
  auto created = mA->Send("POST", kObjects, Entry(1234567890, 34, 5, name));
  ASSERT_EQ(created.status, 201) << created.raw;
  std::string id = created.body["objectId"];
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(created.body["createDate"], created.body["updateDate"]);

  json obj = Find(*mB, id);  // any installation may read
  EXPECT_EQ(obj["uuid1"], 1234567890);
  EXPECT_EQ(obj["name"], name);
  EXPECT_EQ(obj["score"], 34);
  EXPECT_EQ(obj["ng_flg"], false);
  EXPECT_EQ(obj["penalty_level"], 0);
  EXPECT_EQ(obj["createDate"], created.body["createDate"]);

  // Dates are shown in whole milliseconds. Without the pause, the update could fall in the same
  // millisecond as the create and the strict comparison below would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  auto updated = mA->Send("PUT", kObjects + "/" + id, json{{"score", 99}, {"name", "renamed"}});
  ASSERT_EQ(updated.status, 200) << updated.raw;
  obj = Find(*mA, id);
  EXPECT_EQ(obj["score"], 99);
  EXPECT_EQ(obj["name"], "renamed");
  EXPECT_EQ(obj["coin"], 5);  // untouched columns stay
  EXPECT_EQ(obj["createDate"], created.body["createDate"]);
  // The date text has a fixed width with the largest unit first, so comparing strings compares
  // times.
  EXPECT_GT(obj["updateDate"].get<std::string>(), created.body["updateDate"].get<std::string>());
  EXPECT_EQ(obj["updateDate"], updated.body["updateDate"]);

  // A query finds it by the lookup the game uses.
  auto found = mA->Send("POST", kQuery, json{{"where", {{"uuid1", 1234567890}, {"uuid2", 7}}}});
  ASSERT_EQ(found.status, 200);
  ASSERT_EQ(found.body["results"].size(), 1u);
  EXPECT_EQ(found.body["results"][0]["objectId"], id);

  // This id has the right length of sixteen, so the 404 is about a missing row and not an odd
  // path.
  auto missing = mA->Send("GET", kObjects + "/AAAAAAAAAAAAAAAA", std::string());
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["error"]["code"], "not_found");
}

// A column that was never set is absent from the reply instead of being null, so readers have to
// test for its presence.
TEST_P(StoreServerTest, UnsetColumnsAreLeftOutOfObjects) {
  std::string id = Create(*mA, json{{"uuid1", 1000000001}, {"uuid2", 3}});
  json obj = Find(*mA, id);
  EXPECT_FALSE(obj.contains("name"));
  EXPECT_FALSE(obj.contains("info"));
  EXPECT_FALSE(obj.contains("score"));
  // The moderation columns always hold their defaults.
  EXPECT_EQ(obj["ng_flg"], false);
  EXPECT_EQ(obj["penalty_level"], 0);
  // null unsets a column again.
  std::string id2 = Create(*mA, Entry(1000000002, 5, 1));
  ASSERT_EQ(mA->Send("PUT", kObjects + "/" + id2, json{{"name", nullptr}}).status, 200);
  EXPECT_FALSE(Find(*mA, id2).contains("name"));
}

// One refused request: who signs it, what is sent, how the normal signing is altered by tweaks,
// and the status and error code expected.
struct Attack {
  const char* name;
  char who;  // A, B, M master, U unregistered installation, X no installation header
  std::string method;
  std::string path;
  std::string body;
  SendTweaks tweaks;
  int status;
  const char* code;
};

// Two accepted writes set the scene, a snapshot is taken, the whole matrix runs, and the snapshot
// must still match. New rows must therefore be requests that the store refuses.
TEST_P(StoreServerTest, BadInputAndAttacksAreRefusedAndChangeNothing) {
  std::string victim = Create(*mA, Entry(1111111111, 50, 5, "victim"));
  const std::string victimPath = kObjects + "/" + victim;
  // Requests whose nonce the matrix reuses.
  SendTweaks writeNonce, readNonce;
  writeNonce.nonce = "replayed-write-nonce-000001";
  readNonce.nonce = "replayed-read-nonce-0000001";
  // These must succeed first. A nonce is spent by an accepted request, so without them the two
  // replay rows would test nothing.
  ASSERT_EQ(mA->Send("POST", kObjects, Entry(1111111112, 10, 1).dump(), writeNonce).status, 201);
  ASSERT_EQ(mA->Send("POST", kQuery, std::string("{}"), readNonce).status, 200);

  const json before = All();
  // The victim and the entry sent with the write nonce; the read added nothing.
  ASSERT_EQ(before.size(), 2u);

  SendTweaks none, old, future, forged, unsigned_, badApp, shortNonce;
  // One second beyond the 300 s on either side.
  old.timestampOffset = -301;
  future.timestampOffset = 301;
  // Sixty-four hex digits, the length of a real signature, so that the refusal is about its value
  // and not its shape.
  forged.signature = std::string(64, 'a');
  unsigned_.omitSignature = true;
  badApp.appKey = "not-the-app-key-000000";
  shortNonce.nonce = "short";
  const std::string entry = Entry(1222222222, 70, 1).dump();
  // The text goes straight into a JSON body, so each quote needs its own backslash there; the
  // store decodes it to a plain quote.
  const std::string sql = "'); DROP TABLE \\\"c_RankingDataClass\\\"; --";
  // Forty nested objects inside the outer one, closed by 41 braces. The JSON is well formed, so
  // its depth alone is the reason for the refusal.
  std::string deep = R"({"where":)";
  for (int i = 0; i < 40; ++i) deep += R"({"a":)";
  deep += "1" + std::string(41, '}');

  // On update, naming a moderation column is refused even when the value equals the stored one, as
  // in "client unbans itself", and an allowed column beside it does not save the request.
  // "Replayed read" shows that nonces are spent by queries too.
  const Attack attacks[] = {
      {"malformed JSON", 'A', "POST", kObjects, R"({"score":)", none, 400, "invalid_json"},
      {"malformed JSON update", 'A', "PUT", victimPath, R"({"score":1,})", none, 400, "invalid_json"},
      {"wrong type", 'A', "PUT", victimPath, R"({"score":"999"})", none, 400, "invalid_value"},
      {"wrong type in where", 'A', "POST", kQuery, R"({"where":{"score":{"$gt":"1"}}})", none, 400, "invalid_value"},
      {"unknown class", 'A', "POST", "/v1/classes/NoSuchClass/objects", entry, none, 404, "unknown_class"},
      {"unknown column", 'A', "PUT", victimPath, R"({"scroe":1})", none, 400, "unknown_column"},
      {"oversized body", 'A', "POST", kObjects, R"({"name":")" + std::string(70000, 'x') + "\"}", none, 413,
       "body_too_large"},
      {"oversized name", 'A', "PUT", victimPath, R"({"name":")" + std::string(65, 'x') + "\"}", none, 400,
       "invalid_value"},
      {"too deep", 'A', "POST", kQuery, deep, none, 400, "invalid_json"},
      {"limit 10000", 'A', "POST", kQuery, R"({"limit":10000})", none, 400, "invalid_value"},
      {"negative skip", 'A', "POST", kQuery, R"({"skip":-1})", none, 400, "invalid_value"},
      {"SQL in class", 'A', "POST", "/v1/classes/RankingDataClass%22%3B%20DROP%20TABLE%20x%3B/query", "{}", none,
       404, "unknown_class"},
      {"SQL in object id", 'A', "GET", kObjects + "/x'%20OR%20'1'='1", "", none, 404, "not_found"},
      {"SQL in column", 'A', "PUT", victimPath, R"({"score\" = 0; --":1})", none, 400, "unknown_column"},
      {"SQL in where column", 'A', "POST", kCount, R"({"where":{"1=1 OR score":1}})", none, 400, "unknown_column"},
      {"SQL in operator", 'A', "POST", kQuery, R"({"where":{"score":{"$gt 0 OR 1=1 --":1}}})", none, 400,
       "invalid_request"},
      {"SQL in order", 'A', "POST", kQuery, R"({"order":["-score; DELETE FROM c_RankingDataClass"]})", none, 400,
       "unknown_column"},
      {"SQL in value of another's row", 'B', "PUT", victimPath, "{\"name\":\"" + sql + "\"}", none, 403, "not_owner"},
      {"SQL in query parameter", 'A', "POST", kQuery + "?limit=1;DROP", "{}", none, 400, "invalid_request"},
      {"missing signature", 'A', "PUT", victimPath, R"({"score":1})", unsigned_, 401, "missing_auth"},
      {"forged signature", 'A', "PUT", victimPath, R"({"score":1})", forged, 401, "bad_signature"},
      {"wrong application key", 'A', "PUT", victimPath, R"({"score":1})", badApp, 401, "bad_application_key"},
      {"malformed nonce", 'A', "PUT", victimPath, R"({"score":1})", shortNonce, 401, "missing_auth"},
      {"old timestamp", 'A', "PUT", victimPath, R"({"score":1})", old, 401, "stale_timestamp"},
      {"future timestamp", 'A', "PUT", victimPath, R"({"score":1})", future, 401, "stale_timestamp"},
      {"replayed write", 'A', "POST", kObjects, Entry(1111111112, 10, 1).dump(), writeNonce, 401, "replayed_nonce"},
      {"replayed read", 'A', "POST", kQuery, "{}", readNonce, 401, "replayed_nonce"},
      {"unregistered installation", 'U', "PUT", victimPath, R"({"score":1})", none, 401, "unknown_installation"},
      {"no installation", 'X', "POST", kObjects, entry, none, 401, "missing_auth"},
      {"another installation's update", 'B', "PUT", victimPath, R"({"score":9999})", none, 403, "not_owner"},
      {"client bans on create", 'A', "POST", kObjects, With(Entry(1, 1, 1), "ng_flg", true).dump(), none, 403,
       "moderated_column"},
      {"client penalty on create", 'A', "POST", kObjects, With(Entry(1, 1, 1), "penalty_level", 3).dump(),
       none, 403, "moderated_column"},
      {"client unbans itself", 'A', "PUT", victimPath, R"({"ng_flg":false})", none, 403, "moderated_column"},
      {"client clears its penalty", 'A', "PUT", victimPath, R"({"penalty_level":0,"score":1})", none, 403,
       "moderated_column"},
      {"client writes updateDate", 'A', "PUT", victimPath, R"({"updateDate":"2030-01-01T00:00:00.000Z"})", none,
       400, "read_only_column"},
      {"client deletes", 'A', "DELETE", victimPath, "", none, 403, "master_required"},
      {"update of a missing object", 'A', "PUT", kObjects + "/ZZZZZZZZZZZZZZZZ", R"({"score":1})", none, 404,
       "not_found"},
      {"registration with a body", 'X', "POST", "/v1/installations", R"({"admin":true})", none, 400,
       "invalid_request"},
  };

  // The secret is derived from the store's own installation key, so the signature is right for
  // this id. The request fails just because no such installation was registered.
  auto unregistered = std::make_unique<StoreClient>(
      "127.0.0.1", mStore->Port(),
      StoreClient::Credentials{mStore->Keys().appKey, "AAAAAAAAAAAAAAAAAAAAAAAA",
                               cmstore::Server::InstallationSecret(mStore->Keys().installationKey,
                                                                   "AAAAAAAAAAAAAAAAAAAAAAAA"),
                               ""});
  // Has an application key but no installation, for the rows marked X.
  StoreClient bare("127.0.0.1", mStore->Port(), StoreClient::Credentials{mStore->Keys().appKey, "", "", ""});
  for (const auto& a : attacks) {
    StoreClient* c = a.who == 'A'   ? mA.get()
                     : a.who == 'B' ? mB.get()
                     : a.who == 'M' ? mMaster.get()
                     : a.who == 'U' ? unregistered.get()
                                    : &bare;
    auto r = c->Send(a.method, a.path, a.body, a.tweaks);
    EXPECT_EQ(r.status, a.status) << a.name << ": " << r.raw;
    // Must stop here on a body that is not an object, because looking up "error" in it would
    // throw.
    ASSERT_TRUE(r.body.is_object()) << a.name << ": error body is not JSON: " << r.raw;
    EXPECT_EQ(r.body["error"].value("code", ""), a.code) << a.name << ": " << r.raw;
    EXPECT_FALSE(r.body["error"].value("message", "").empty()) << a.name;
  }
  // The snapshots include updateDate, so even a refused request that merely touched a row would
  // show.
  EXPECT_EQ(All(), before);

  // SQL as a value is only data: stored and matched literally, the table still there.
  std::string literal = "'); DROP TABLE \"c_RankingDataClass\"; --";
  std::string id = Create(*mA, Entry(1333333333, 1, 1, literal));
  EXPECT_EQ(Find(*mA, id)["name"], literal);
  EXPECT_EQ(Count(*mA, json{{"name", literal}}), 1);
  // Pasted into SQL, this value would make the condition true for each row; bound as data it
  // matches none.
  EXPECT_EQ(Count(*mA, json{{"name", "x' OR '1'='1"}}), 0);
  EXPECT_EQ(All().size(), 3u);
}

// The new process starts with empty memory, so the refusal can only come from a nonce kept in the
// database. Nonce, credentials and body are the same as before the restart.
TEST_P(StoreServerTest, ReplayedWriteIsRefusedAfterARestart) {
  SendTweaks fixed;
  fixed.nonce = "restart-replay-nonce-000001";
  ASSERT_EQ(mA->Send("POST", kObjects, Entry(1, 1, 1).dump(), fixed).status, 201);
  mStore->Kill(SIGTERM);
  // SIGTERM asks for an orderly stop, and exit status 0 confirms it. The wait also makes sure that
  // the old process is gone before a new one starts.
  EXPECT_EQ(mStore->Wait(), 0);
  ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
  StoreClient again("127.0.0.1", mStore->Port(), mA->Creds());
  auto r = again.Send("POST", kObjects, Entry(1, 1, 1).dump(), fixed);
  EXPECT_EQ(r.status, 401) << r.raw;
  EXPECT_EQ(r.body["error"]["code"], "replayed_nonce");
  mMaster = Master();
  // The replay did not add a second row.
  EXPECT_EQ(All().size(), 1u);
}

TEST_P(StoreServerTest, OrderTiesBreakByCoinThenByUpdateDate) {
  // Created in this order; updateDate grows with each write.
  std::string a = Create(*mA, Entry(1, 100, 5, "a"));
  std::string b = Create(*mA, Entry(2, 100, 9, "b"));
  std::string c = Create(*mA, Entry(3, 100, 5, "c"));
  std::string d = Create(*mA, Entry(4, 200, 0, "d"));
  std::string e = Create(*mA, Entry(5, 100, 5, "e"));
  auto names = [&](const json& results) {
    std::vector<std::string> n;
    for (const auto& o : results) n.push_back(o.value("name", "?"));
    return n;
  };
  auto top = mA->Send("POST", kQuery, RankingQuery(0, 10));
  ASSERT_EQ(top.status, 200);
  // d leads by score and b by its 9 coins. The other three tie on 100 and 5, so the newest comes
  // first: e, c, a.
  EXPECT_EQ(names(top.body["results"]), (std::vector<std::string>{"d", "b", "e", "c", "a"}));

  // Touching "a" makes it the most recent of the three equal entries.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Only time is changed, so a moves within the tie solely because the update renews its
  // updateDate.
  ASSERT_EQ(mA->Send("PUT", kObjects + "/" + a, json{{"time", 43}}).status, 200);
  top = mA->Send("POST", kQuery, RankingQuery(0, 10));
  EXPECT_EQ(names(top.body["results"]), (std::vector<std::string>{"d", "b", "a", "e", "c"}));

  // Ascending orders and paging through ties are stable.
  auto asc = mA->Send("POST", kQuery, json{{"order", {"coin", "name"}}});
  // d has 0 coins, then a, c and e share 5 and are sorted by name, and b has 9.
  EXPECT_EQ(names(asc.body["results"]), (std::vector<std::string>{"d", "a", "c", "e", "b"}));
  std::vector<std::string> paged;
  // Skips 0, 2 and 4 give d b, then a e, then c. Rows that tie must keep one order between
  // requests, or a page could repeat one entry and lose another.
  for (int skip = 0; skip < 5; skip += 2) {
    auto page = mA->Send("POST", kQuery, RankingQuery(0, 2, skip));
    for (const auto& n : names(page.body["results"])) paged.push_back(n);
  }
  EXPECT_EQ(paged, (std::vector<std::string>{"d", "b", "a", "e", "c"}));
  (void)b, (void)c, (void)d, (void)e;
}

TEST_P(StoreServerTest, CountsAreExactAndFiltersHonourBansAndPenalties) {
  // Scores 1..12; entry i gets penalty level i % 4; the two highest are banned.
  std::vector<std::string> ids;
  // ids[i - 1] is the entry with score i.
  for (int i = 1; i <= 12; ++i) ids.push_back(Create(*mA, Entry(1000 + i, i, 0)));
  for (int i = 1; i <= 12; ++i) {
    // Multiples of four keep the default level 0. Levels are set with the master key because a
    // player may not write them.
    if (i % 4) MasterSet(ids[i - 1], json{{"penalty_level", i % 4}});
  }
  // Indexes 10 and 11 are the entries with scores 11 and 12. The unfiltered counts below still
  // include them; a ban hides an entry only from queries that filter on ng_flg.
  MasterSet(ids[10], json{{"ng_flg", true}});
  MasterSet(ids[11], json{{"ng_flg", true}});

  struct Case {
    json where;
    std::int64_t count;
  } cases[] = {
      {json::object(), 12},
      {Visible(0), 2},                                 // scores 4, 8
      {Visible(2), 7},                                 // levels 0..2 among 1..10: 1,2,4,5,6,8,9,10 minus 3's... see below
      {Visible(3), 10},
      {json{{"score", {{"$gt", 5}}}}, 7},              // strictly greater
      {json{{"score", {{"$lte", 5}}}}, 5},             // inclusive
      {json{{"score", {{"$gt", 3}, {"$lte", 6}}}}, 3},
      {json{{"score", 12}}, 1},
      {json{{"score", 13}}, 0},
  };
  // Levels of 1..10: 1,2,3,0,1,2,3,0,1,2 -> at most 2: 1,2,4,5,6,8,9,10 = 8 entries.
  cases[2].count = 8;
  for (const auto& c : cases) EXPECT_EQ(Count(*mA, c.where), c.count) << c.where.dump();

  // A player of level 0 never sees penalised or banned entries; level 2 sees levels 0..2.
  auto level0 = mA->Send("POST", kQuery, RankingQuery(0, 10));
  // Scores 4, 8 and 12 have level 0, and 12 is banned.
  EXPECT_EQ(Scores(level0.body["results"]), (std::vector<int>{8, 4}));
  auto level2 = mA->Send("POST", kQuery, RankingQuery(2, 10));
  EXPECT_EQ(Scores(level2.body["results"]), (std::vector<int>{10, 9, 8, 6, 5, 4, 2, 1}));
  // The rank count: entries of a level-2 player's view above score 5.
  json above = Visible(2);
  above["score"] = {{"$gt", 5}};
  // Scores 6, 8, 9 and 10. Score 7 has level 3 and is out of this player's view, so it must not
  // push the rank down.
  EXPECT_EQ(Count(*mA, above), 4);
}

TEST_P(StoreServerTest, AroundListOfTheWorkedExample) {
  // 99 visible entries score above the player's 500, plus 20 below it.
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    // t is captured by value, since the loop changes it while the threads run. Each writer
    // registers its own installation.
    writers.emplace_back([&, t] {
      auto c = NewInstallation();
      // Starting at t and stepping by 4 splits 0..118 among the four writers without overlap.
      for (int i = t; i < 119; i += 4) {
        // The first 99 entries score 1000..1098 and the other 20 score 199..218, so the player's
        // 500 falls exactly between them.
        int score = i < 99 ? 1000 + i : 100 + i;
        if (c->Send("POST", kObjects, Entry(2000 + i, score, 0)).status != 201) ++failures;
      }
    });
  }
  for (auto& w : writers) w.join();
  // The ranks below are exact, so one missing entry would make each of them wrong.
  ASSERT_EQ(failures.load(), 0);
  std::string mine = Create(*mA, Entry(1999, 500, 0, "me"));

  json above = Visible(0);
  above["score"] = {{"$gt", 500}};
  std::int64_t higher = Count(*mA, above);
  ASSERT_EQ(higher, 99);
  std::int64_t rank = higher + 1;
  // With 99 entries above, the rank is 100 and the list starts at 100 - 15 - 1 = 84. The lower
  // bound of 10 matters near the top: rank 20 would give 4 and is raised to 10.
  std::int64_t start = std::max<std::int64_t>(rank - 30 / 2 - 1, 10);
  EXPECT_EQ(start, 84);
  auto around = mA->Send("POST", kQuery, RankingQuery(0, 30, static_cast<int>(start)));
  ASSERT_EQ(around.status, 200) << around.raw;
  const json& rows = around.body["results"];
  ASSERT_EQ(rows.size(), 30u);
  // Ranks 85..114: rank 85 is the 85th highest score (1098 - 84), then down to the player's own at row 15.
  EXPECT_EQ(rows[0]["score"], 1098 - 84);
  EXPECT_EQ(rows[14]["score"], 1000);
  // Skipping 84 rows makes row 0 rank 85, so rank 100 is row 15. Row 14 is the lowest of the upper
  // group, 1000, and row 16 the highest of the lower one, 218.
  EXPECT_EQ(rows[15]["objectId"], mine);
  EXPECT_EQ(rows[16]["score"], 100 + 118);
  EXPECT_EQ(rows[29]["score"], 100 + 105);
}

TEST_P(StoreServerTest, DeepSkipsAreRefusedOnlyWhereSqlWouldPayForThem) {
  Create(*mA, Entry(3000, 700, 1));
  // The ranking's own query pages from the rank index at any depth: past the end is empty.
  auto deep = mA->Send("POST", kQuery, RankingQuery(0, 30, 5000000));
  ASSERT_EQ(deep.status, 200) << deep.raw;
  EXPECT_TRUE(deep.body["results"].empty());
  // Any other query would make SQL step over every skipped row, so the setting bounds it.
  json other = {{"where", {{"uuid1", 3000}}}, {"limit", 10}};
  // 1000000 is the last skip allowed for this query, and the next value is refused. The query
  // filters on uuid1 and gives no order, so the rank index cannot serve it.
  for (auto [skip, status] : {std::pair{1000000, 200}, std::pair{1000001, 400}, std::pair{5000000, 400}}) {
    other["skip"] = skip;
    auto r = mA->Send("POST", kQuery, other);
    EXPECT_EQ(r.status, status) << "skip " << skip << ": " << r.raw;
    if (status == 400) {
      EXPECT_EQ(r.body["error"]["code"], "invalid_value") << r.raw;
    }
  }
  json beyond = RankingQuery(0, 30);
  // One more than a signed 32-bit integer holds. This bound applies to the ranking query as well,
  // although its depth is otherwise free.
  beyond["skip"] = 2147483648LL;
  auto tooDeep = mA->Send("POST", kQuery, beyond);
  EXPECT_EQ(tooDeep.status, 400) << tooDeep.raw;
}

TEST_P(StoreServerTest, AdminCommandsModerateEntries) {
  std::string id = Create(*mA, Entry(1444444444, 77, 3, "cheater"));
  // Runs the store's own binary as a separate command against the live server, and returns its
  // exit status with its output. 2>&1 adds the error text to the output, so a failing check can
  // print it.
  auto admin = [&](const std::string& args) {
    std::string cmd = cmtest::StoreBinary() + " admin --settings " + mStore->SettingsPath() + " --url http://127.0.0.1:" +
                      std::to_string(mStore->Port()) + " " + args + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    // pclose gives the wait status, which is 0 only for a normal exit with code 0. A popen that
    // fails is reported as -1.
    int rc = p ? ::pclose(p) : -1;
    return std::make_pair(rc, out);
  };
  auto [rc, out] = admin("top 5");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find(id), std::string::npos) << out;
  EXPECT_NE(out.find("cheater"), std::string::npos) << out;

  EXPECT_EQ(admin("ban " + id).first, 0);
  EXPECT_EQ(Find(*mA, id)["ng_flg"], true);
  // Level 9 is above any penalty given here, so the entry is hidden by the ban alone.
  EXPECT_EQ(Count(*mA, Visible(9)), 0);
  EXPECT_EQ(admin("unban " + id).first, 0);
  EXPECT_EQ(admin("penalty " + id + " 2").first, 0);
  json obj = Find(*mA, id);
  EXPECT_EQ(obj["ng_flg"], false);
  EXPECT_EQ(obj["penalty_level"], 2);
  // The owner can still update its other columns but not the moderation ones.
  EXPECT_EQ(mA->Send("PUT", kObjects + "/" + id, json{{"score", 78}}).status, 200);
  // The owner's update of the score must leave the penalty as the admin command set it.
  EXPECT_EQ(Find(*mA, id)["penalty_level"], 2);

  EXPECT_EQ(admin("delete " + id).first, 0);
  EXPECT_EQ(mA->Send("GET", kObjects + "/" + id, std::string()).status, 404);
  EXPECT_NE(admin("delete " + id).first, 0);  // already gone
  EXPECT_NE(admin("penalty NOTANID 1").first, 0);
}

// Writers hammer the store until it dies; every acknowledged write must be there afterwards.
void Burst(StoreServerTest* self, StoreProcess& store, int signal, const std::function<std::unique_ptr<StoreClient>()>& make,
           std::vector<std::pair<std::string, int>>& acked, std::atomic<int>& serverErrors) {
  // Guards the list of acknowledged writes, which the four writers share. The counter is atomic so
  // that the waiting loop can read it without the lock.
  std::mutex mutex;
  std::atomic<bool> stop{false};
  std::atomic<int> count{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // Clients are made here, before their threads start, because registering needs a store that is
    // still alive.
    auto client = make();
    writers.emplace_back([&, t, c = std::shared_ptr<StoreClient>(std::move(client))] {
      for (int i = 0; !stop; ++i) {
        // The score is unique over all writers, thread 2 starting at 2000000, so a stored row can
        // be matched to the exact write that was acknowledged.
        int score = t * 1000000 + i;
        auto r = c->Send("POST", kObjects, Entry(3000 + t, score, i % 7));
        if (r.status == 201) {
          std::lock_guard<std::mutex> lock(mutex);
          acked.emplace_back(r.body["objectId"], score);
          ++count;
        } else if (r.status >= 500) {
          ++serverErrors;
        } else if (r.status == 0) {
          // Status 0 means that no reply came. The write may or may not have been stored, so it is
          // not listed as acknowledged.
          return;  // the server is gone
        }
      }
    });
  }
  // Ten seconds bound the wait. If they run out, the store is stopped anyway and the caller's
  // check on the number of writes decides.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (count < 150 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  store.Kill(signal);
  // stop is set only after the process has ended, so the writers keep sending during the whole
  // shutdown.
  int status = store.Wait();
  stop = true;
  for (auto& w : writers) w.join();
  if (signal == SIGTERM) {
    EXPECT_EQ(status, 0) << "a graceful stop exits cleanly";
  }
  (void)self;
}

TEST_P(StoreServerTest, KilledStoreLosesNoAcknowledgedWrite) {
  std::vector<std::pair<std::string, int>> acked;
  std::atomic<int> serverErrors{0};
  Burst(this, *mStore, SIGKILL, [&] { return NewInstallation(); }, acked, serverErrors);
  ASSERT_GE(acked.size(), 150u);
  EXPECT_EQ(serverErrors.load(), 0);

  ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
  mMaster = Master();
  std::map<std::string, int> stored;
  std::int64_t total = 0;
  // Reads all rows in pages of 1000, the largest limit. Ordering by objectId keeps the pages from
  // overlapping, and a page with fewer rows is the last; an exact multiple of 1000 costs one more,
  // empty page.
  for (int skip = 0;; skip += 1000) {
    auto page = mMaster->Send("POST", kQuery, json{{"order", {"objectId"}}, {"limit", 1000}, {"skip", skip}});
    ASSERT_EQ(page.status, 200);
    for (const auto& o : page.body["results"]) stored[o["objectId"]] = o["score"];
    total += static_cast<std::int64_t>(page.body["results"].size());
    if (page.body["results"].size() < 1000) break;
  }
  size_t lost = 0;
  for (const auto& [id, score] : acked) {
    auto it = stored.find(id);
    // A row that exists with another score counts as lost too.
    if (it == stored.end() || it->second != score) ++lost;
  }
  EXPECT_EQ(lost, 0u) << "of " << acked.size() << " acknowledged writes";
  // At most the writes in flight at the kill (one per writer) may exist without an acknowledgement.
  EXPECT_LE(total, static_cast<std::int64_t>(acked.size()) + 4);
  // The count is a separate request, so the restarted store must agree with the rows it returned
  // page by page.
  EXPECT_EQ(Count(*mMaster, json::object()), total);
}

TEST_P(StoreServerTest, GracefulStopFinishesRequestsInFlight) {
  std::vector<std::pair<std::string, int>> acked;
  std::atomic<int> serverErrors{0};
  Burst(this, *mStore, SIGTERM, [&] { return NewInstallation(); }, acked, serverErrors);
  EXPECT_EQ(serverErrors.load(), 0);
  ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
  mMaster = Master();
  // At least, not exactly: a write may be stored without its reply reaching the writer, but never
  // the other way round.
  EXPECT_GE(Count(*mMaster, json::object()), static_cast<std::int64_t>(acked.size()));
  // The store is running again by now, so the line comes from the stopped process; the log has to
  // survive a restart.
  EXPECT_NE(mStore->LogTail().find("\"event\":\"stopped\""), std::string::npos);
}

// The log is one JSON object per line, also when a path carries quotes or control bytes.
TEST_P(StoreServerTest, LogLinesAreJsonObjectsWithTheRequestFacts) {
  // The path decodes to a quote, a newline and a control byte. Written raw, the newline would
  // split the log entry into two broken lines.
  EXPECT_EQ(mA->Send("GET", "/v1/classes/Bad%22Name%0A%01/objects/AAAAAAAAAAAAAAAA", std::string()).status, 404);
  std::string id = Create(*mA, Entry(1444444444, 3, 3, "caf\xc3\xa9"));
  EXPECT_EQ(mA->Send("PUT", kObjects + "/" + id, json{{"ng_flg", true}}).status, 403);
  Find(*mA, id);
  std::ifstream in(mDir.Path() + "/store.log");
  int requests = 0;
  bool sawOddPath = false, sawRefusal = false;
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a bad line yields a discarded value that is not an object, so the next
    // check can print the line itself.
    json j = json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_TRUE(j.contains("ts") && j.contains("level") && j.contains("event")) << line;
    if (j["event"] != "request") continue;
    ++requests;
    EXPECT_TRUE(j["method"].is_string() && j["path"].is_string() && j["status"].is_number_integer() &&
                j["ms"].is_number() && j["remote"] == "127.0.0.1")
        << line;
    // The parsed path holds the real quote and newline again, which shows that the log escaped
    // them instead of dropping them.
    if (j["path"].get<std::string>().find("Bad\"Name\n") != std::string::npos) {
      sawOddPath = true;
      EXPECT_EQ(j["status"], 404);
    }
    if (j["status"] == 403) {
      sawRefusal = true;
      EXPECT_EQ(j["error"], "moderated_column");
      EXPECT_EQ(j["installation"], mA->Creds().installationId);
    }
    // The installation id may be logged, its secret may not.
    EXPECT_EQ(line.find(mA->Creds().secret), std::string::npos) << "a secret in the log";
  }
  EXPECT_GE(requests, 5);
  EXPECT_TRUE(sawOddPath);
  EXPECT_TRUE(sawRefusal);
}

// Writes arriving at the same moment are committed together on SQLite; one that is refused
// must not take the others with it, nor land itself.
TEST_P(StoreServerTest, ConcurrentWritesFailAloneWhileTheOthersLand) {
  // Each of the 25 rounds mixes two writes that must succeed with three that must fail, on eight
  // threads at once, so that refused and accepted writes are likely to meet in one commit.
  constexpr int kThreads = 8, kRounds = 25;
  std::vector<std::string> own;
  for (int t = 0; t < kThreads; ++t) own.push_back(Create(*mA, Entry(4000 + t, 0, 0)));
  const std::string foreign = Create(*mB, Entry(4999, 7, 7));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Uses mA's credentials, because mA created the rows in own, but has a client of its own for
      // each thread.
      StoreClient player("127.0.0.1", mStore->Port(), mA->Creds());
      auto master = Master();
      const std::string mine = kObjects + "/" + own[static_cast<size_t>(t)];
      // Fifteen letters and one that depends on the thread make a well-formed id of sixteen that
      // no row has.
      const std::string absent = kObjects + "/AAAAAAAAAAAAAAA" + static_cast<char>('A' + t);
      for (int i = 1; i <= kRounds; ++i) {
        if (player.Send("PUT", mine, json{{"score", i}, {"coin", i}}).status != 200) ++wrong;
        auto refused = player.Send("PUT", kObjects + "/" + foreign, json{{"score", 1000 + i}});
        if (refused.status != 403 || refused.body["error"]["code"] != "not_owner") ++wrong;
        if (master->Send("DELETE", absent, std::string()).status != 404) ++wrong;
        auto created = player.Send("POST", kObjects, Entry(4100 + t, i, i));
        if (created.status != 201) ++wrong;
        // Repeats the values just stored and adds a moderation column. The whole update must be
        // refused, which ng_flg being still false confirms at the end.
        if (player.Send("PUT", mine, json{{"score", i}, {"coin", i}, {"ng_flg", true}}).status != 403) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  for (const auto& id : own) {
    json obj = Find(*mA, id);
    // Only the owner thread writes its row, so the values of the last round must remain.
    EXPECT_EQ(obj["score"], kRounds);
    EXPECT_EQ(obj["coin"], kRounds);
    EXPECT_EQ(obj["ng_flg"], false);
  }
  EXPECT_EQ(Find(*mA, foreign)["score"], 7);
  // Eight own rows, one foreign row and 8 * 25 = 200 created ones make 209. A refused write that
  // landed, or an accepted one that was rolled back with it, would change the sum.
  EXPECT_EQ(Count(*mMaster, json::object()), kThreads + 1 + kThreads * kRounds);
}

// A crash in the middle of shared commits: each write, with its nonce, is there whole or not at all.
TEST_P(StoreServerTest, KilledStoreLeavesEachWriteWholeOrAbsent) {
  constexpr int kThreads = 8;
  std::atomic<bool> stop{false};
  std::atomic<int> acked{0};
  std::mutex mutex;
  std::map<int, int> ackedValue;  // uuid1 -> last acknowledged score (0: created)
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      StoreClient player("127.0.0.1", mStore->Port(), mA->Creds());
      for (int i = 0; !stop; ++i) {
        // Thread 2 at i = 5 uses 5020005. The numbers stay unique as long as a writer makes fewer
        // than 10000 entries.
        const int uuid = 5000000 + t * 10000 + i;
        SendTweaks nonce;
        // The nonce carries the entry's number, so the nonce table can later be matched with the
        // rows.
        nonce.nonce = "whole-create-" + std::to_string(uuid);
        auto created = player.Send("POST", kObjects, Entry(uuid, 0, 0).dump(), nonce);
        if (created.status != 201) return;
        {
          std::lock_guard<std::mutex> lock(mutex);
          ackedValue[uuid] = 0;
        }
        ++acked;
        // Score and coin get the same value in both updates, so a row where they differ shows a
        // half-applied write.
        for (int v = 1; v <= 2; ++v) {
          nonce.nonce = "whole-update-" + std::to_string(uuid) + "-" + std::to_string(v);
          auto r = player.Send("PUT", kObjects + "/" + created.body["objectId"].get<std::string>(),
                               json{{"score", v}, {"coin", v}}.dump(), nonce);
          if (r.status != 200) return;
          // Taken after the reply, so no thread holds the lock while it waits for the network.
          std::lock_guard<std::mutex> lock(mutex);
          ackedValue[uuid] = v;
        }
      }
    });
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (acked < 200 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  mStore->Kill(SIGKILL);
  // The process must be gone before the database is opened directly below.
  mStore->Wait();
  stop = true;
  for (auto& w : writers) w.join();
  ASSERT_GE(acked.load(), 100);

  // What the database holds after the crash (SQLite recovers its WAL on opening).
  std::map<int, std::pair<int, int>> rows;  // uuid1 -> score, coin
  for (const auto& r : Sql("SELECT \"uuid1\", \"score\", \"coin\" FROM \"c_RankingDataClass\"")) {
    rows[std::stoi(r[0])] = {std::stoi(r[1]), std::stoi(r[2])};
  }
  std::set<int> createNonces;
  std::map<int, int> updateNonces;  // uuid1 -> highest update recorded
  // The stored key has a prefix before the nonce itself, so the code searches for the marker
  // instead of comparing from the start.
  for (const auto& r : Sql("SELECT \"nonceKey\" FROM \"_nonces\"")) {
    const std::string& key = r[0];
    if (auto at = key.find(":whole-create-"); at != std::string::npos) {
      // 14 is the length of ":whole-create-", and of ":whole-update-" below. What follows is the
      // entry's number.
      createNonces.insert(std::stoi(key.substr(at + 14)));
    } else if (auto up = key.find(":whole-update-"); up != std::string::npos) {
      // For "5020005-2" the part before the dash is the entry and the part after it the update.
      std::string rest = key.substr(up + 14);
      int uuid = std::stoi(rest.substr(0, rest.find('-')));
      int v = std::stoi(rest.substr(rest.find('-') + 1));
      // Rows come back in no set order, so the highest update is kept, not the last one read.
      updateNonces[uuid] = std::max(updateNonces[uuid], v);
    }
  }
  std::set<int> created;
  for (const auto& [uuid, sc] : rows) created.insert(uuid);
  // Equal sets rule out both halves: a row without its nonce could be created twice by a replay,
  // and a nonce without its row would refuse a write that never landed.
  EXPECT_EQ(created, createNonces) << "a create and its nonce commit together";
  size_t torn = 0, lost = 0;
  for (const auto& [uuid, sc] : rows) {
    // Updates of one entry are sequential, so the last one recorded is the one in the row.
    int recorded = updateNonces.count(uuid) ? updateNonces[uuid] : 0;
    // A whole entry has equal score and coin, and both equal the highest update whose nonce is
    // recorded, or 0 if there is none.
    if (sc.first != sc.second || sc.first != recorded) ++torn;
  }
  for (const auto& [uuid, v] : ackedValue) {
    // A higher score than the acknowledged one is fine: the next update may have been committed
    // just before the kill, with its reply lost.
    if (!rows.count(uuid) || rows[uuid].first < v) ++lost;
  }
  EXPECT_EQ(torn, 0u) << "of " << rows.size() << " entries";
  EXPECT_EQ(lost, 0u) << "of " << ackedValue.size() << " acknowledged entries";
}

// Two serve processes over one PostgreSQL database act as one store.
TEST(StoreSharedPostgres, TwoProcessesShareOneDatabase) {
  auto& pg = PostgresServer::Shared();
  ASSERT_TRUE(pg.Ok()) << "the test PostgreSQL server could not start: " << pg.Error();
  std::string db = pg.CreateDatabase();
  ASSERT_FALSE(db.empty()) << pg.Error();
  TempDir dirA, dirB;
  // Each process has its own directory; the database is all they share.
  StoreProcess first(db, dirA.Path()), second(db, dirB.Path());
  // Started together: creating the tables must not race.
  std::thread starter([&] { EXPECT_TRUE(second.Start()) << second.LogTail(); });
  ASSERT_TRUE(first.Start()) << first.LogTail();
  // second must not be used before the thread that starts it has finished.
  starter.join();
  ASSERT_TRUE(second.Running());

  StoreClient one("127.0.0.1", first.Port(), {first.Keys().appKey, "", "", ""});
  ASSERT_TRUE(one.Register());
  // The installation registered on one process is known to the other.
  StoreClient two("127.0.0.1", second.Port(), one.Creds());
  // two signs with the credentials that one obtained, so both processes have to accept the same
  // application key and derive the same secret.
  auto created = one.Send("POST", kObjects, Entry(1555555555, 12, 3));
  ASSERT_EQ(created.status, 201) << created.raw;
  std::string id = created.body["objectId"];
  auto seen = two.Send("GET", kObjects + "/" + id, std::string());
  ASSERT_EQ(seen.status, 200) << seen.raw;
  EXPECT_EQ(seen.body["score"], 12);
  ASSERT_EQ(two.Send("PUT", kObjects + "/" + id, json{{"score", 13}}).status, 200);
  EXPECT_EQ(one.Send("GET", kObjects + "/" + id, std::string()).body["score"], 13);

  // A write replayed to the other process is refused there too.
  SendTweaks fixed;
  fixed.nonce = "shared-replay-nonce-0000001";
  ASSERT_EQ(one.Send("PUT", kObjects + "/" + id, json{{"score", 14}}.dump(), fixed).status, 200);
  // Same nonce and same body, sent to the process that has not seen them. It can know of the nonce
  // only through the database.
  auto replay = two.Send("PUT", kObjects + "/" + id, json{{"score", 14}}.dump(), fixed);
  EXPECT_EQ(replay.status, 401) << replay.raw;
  EXPECT_EQ(replay.body["error"]["code"], "replayed_nonce");

  // Concurrent updates through both processes serialise on the row: the last one wins whole.
  std::thread a([&] {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(one.Send("PUT", kObjects + "/" + id, json{{"score", 100 + i}, {"coin", 100 + i}}).status, 200);
  });
  for (int i = 0; i < 20; ++i) EXPECT_EQ(two.Send("PUT", kObjects + "/" + id, json{{"score", 200 + i}, {"coin", 200 + i}}).status, 200);
  a.join();
  json last = one.Send("GET", kObjects + "/" + id, std::string()).body;
  // Each update writes one number to both columns. A mix of the two clients, such as 119 with 219,
  // would show here; which of them came last does not matter.
  EXPECT_EQ(last["score"], last["coin"]);
}

// A request held up by a lock outside the store is still answered after SIGTERM arrives.
TEST_P(StoreServerTest, GracefulStopWaitsForABlockedRequest) {
  // Created before the lock is taken, since the create itself would wait for it.
  std::string id = Create(*mA, Entry(1666666666, 1, 1));
  sqlite3* lite = nullptr;
  PGconn* pg = nullptr;
  if (GetParam() == "sqlite") {
    ASSERT_EQ(sqlite3_open(mDb.c_str(), &lite), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, while a plain BEGIN would wait for the
    // first write and block nothing.
    ASSERT_EQ(sqlite3_exec(lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  } else {
    pg = PQconnectdb(mDb.c_str());
    ASSERT_EQ(PQstatus(pg), CONNECTION_OK);
    PQclear(PQexec(pg, "BEGIN"));
    // On PostgreSQL a lock on this one row is enough to hold up the update.
    std::string lock = "SELECT 1 FROM \"c_RankingDataClass\" WHERE \"objectId\" = '" + id + "' FOR UPDATE";
    PGresult* r = PQexec(pg, lock.c_str());
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
  }
  std::atomic<int> status{0};
  // Runs on its own thread because the reply comes only after the lock is released; status stays 0
  // until then.
  std::thread request([&] { status = mA->Send("PUT", kObjects + "/" + id, json{{"score", 777}}).status; });
  // Gives the update time to reach the lock, so that SIGTERM finds it in progress. The second
  // pause gives the store time to react to the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  mStore->Kill(SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(status.load(), 0) << "the request cannot have finished while the lock is held";
  if (lite) {
    // The lock has to be released before the join below, which waits for the update it blocks.
    sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lite);
  } else {
    PQclear(PQexec(pg, "COMMIT"));
    PQfinish(pg);
  }
  request.join();
  EXPECT_EQ(status.load(), 200);
  EXPECT_EQ(mStore->Wait(), 0);
  ASSERT_TRUE(mStore->Start()) << mStore->LogTail();
  StoreClient again("127.0.0.1", mStore->Port(), mA->Creds());
  // The update was not just answered: it is still there after the restart.
  EXPECT_EQ(Find(again, id)["score"], 777);
}

// Runs each TEST_P once per backend. The strings are compared in Sql and passed to
// BackendDatabase, and they also become the end of the test names, where the framework allows only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& param) { return param.param; });

}  // namespace
