// The store's bulk import (the load tool seeds millions of entries with it): rows land as a
// create would write them, across several multi-row statements and a row-by-row tail, and a
// rank index built before the import answers for the imported rows afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BuiltinSchema.h"
#include "Database.h"
#include "Dates.h"
#include "ObjectStore.h"
#include "RequestParser.h"
#include "StoreHarness.h"

using cmstore::ColumnType;
using cmstore::Value;
using nlohmann::json;

namespace {

// What one generated row is given. An empty optional means the column is left out of the request,
// which is not the same as sending its default.
struct Given {
  std::int64_t uuid1 = 0, score = 0, coin = 0;
  std::optional<std::int64_t> level;  // left out: the default
  std::optional<bool> banned;
  std::optional<std::string> name;
};

// Heavy ties on score and coin, some banned, some penalised, some without a name.
Given Draw(int i) {
  // Depends on i alone, so the checks can call Draw(i) again instead of storing what was sent. For
  // i = 50: uuid1 1050, score 13, coin 2, banned, name "knight50", and no level.
  Given g;
  g.uuid1 = 1000 + i;
  g.score = (i * 7919) % 37;
  g.coin = i % 3;
  // Gives level 2 for i = 11, 1 for 22 and 0 for 33, so an explicit 0 occurs as well as the
  // default.
  if (i % 11 == 0) g.level = i % 3;
  if (i % 50 == 0) g.banned = true;
  if (i % 4 != 0) g.name = "knight" + std::to_string(i);
  return g;
}

// Works on the store's classes inside the test process, with no serve process, and on a new
// database for each test.
class StoreImportTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string error;
    std::string target = cmtest::BackendDatabase(GetParam(), mDir, error);
    // A fatal failure in SetUp keeps the test body from running, so a backend that cannot start
    // shows as a failed test.
    ASSERT_FALSE(target.empty()) << error;
    mDb = cmstore::Database::Open(target);
    mStore = std::make_unique<cmstore::ObjectStore>(*mDb, mSchema);
    mStore->Migrate();
  }

  cmstore::WriteRequest Request(const Given& g) const {
    cmstore::WriteRequest req;
    // Values are appended in call order, which makes uuid1 the entry at index 0; the test below
    // overwrites it by that index.
    auto put = [&](const char* column, Value v) { req.values.emplace_back(mClass.Find(column), std::move(v)); };
    put("uuid1", g.uuid1);
    put("score", g.score);
    put("coin", g.coin);
    if (g.level) put("penalty_level", *g.level);
    if (g.banned) put("ng_flg", *g.banned);
    if (g.name) put("name", *g.name);
    return req;
  }

  std::int64_t Count(const json& where) {
    cmstore::RequestParser parser(mClass, cmstore::RequestLimits());
    return mStore->Count(mClass, parser.ParseQuery(json{{"where", where}}.dump(), true));
  }

  // The request names three sort keys. Rows equal in all three are expected by descending
  // objectId, as the brute-force sort in the test has it.
  json Page(const json& where, int skip, int limit) {
    cmstore::RequestParser parser(mClass, cmstore::RequestLimits());
    json body{{"where", where}, {"order", {"-score", "-coin", "-updateDate"}}, {"skip", skip}, {"limit", limit}};
    return json::parse(mStore->Query(mClass, parser.ParseQuery(body.dump(), false)));
  }

  cmtest::TempDir mDir;
  // Declaration order matters here: mClass refers into mSchema, and mStore is built on *mDb.
  // Members are destroyed in reverse, so the store goes before the database, and the scratch
  // folder goes last.
  cmstore::Schema mSchema = cmstore::Schema::Parse(cmstore::kBuiltinSchema);
  const cmstore::ClassDef& mClass = *mSchema.FindClass("RankingDataClass");
  std::unique_ptr<cmstore::Database> mDb;
  std::unique_ptr<cmstore::ObjectStore> mStore;
};

// Imports through callbacks, compares every row with Draw, compares an imported object with a
// created one, checks counts and pages against a sort done here, and last tries the form that
// takes a vector.
TEST_P(StoreImportTest, RowsLandAsCreatesWouldWriteThemAndTheRankIndexFollows) {
  // Built while the class is still empty: only the import's one rebuild can fill it.
  mStore->EnableRankIndexes();
  // Two full statements of 500 rows and a tail of 234 written row by row.
  const int n = 1234;
  const std::string owners[] = {"ownerA", "ownerB"};
  std::vector<std::string> ids;
  int next = 0;
  // Taken on both sides of the import, these two times bound every date that it may write.
  std::int64_t before = cmstore::Dates::NowMicros();
  // The first callback fills in one owner and request per call and ends the import by returning
  // false; the second receives each new id. The owner has to be chosen before next++ moves on to
  // the following row.
  std::int64_t count = mStore->Import(
      mClass,
      [&](std::string& owner, cmstore::WriteRequest& req) {
        if (next == n) return false;
        owner = owners[next % 2];
        req = Request(Draw(next++));
        return true;
      },
      [&](const std::string& id) { ids.push_back(id); });
  std::int64_t after = cmstore::Dates::NowMicros();
  ASSERT_EQ(count, n);
  ASSERT_EQ(ids.size(), static_cast<size_t>(n));
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "ids repeat";

  // Read straight from the table, in the order written.
  auto conn = mDb->Connect();
  // uuid1 is 1000 + i, so sorting by it puts row i at index i, in line with ids[i] and Draw(i).
  // The type list must follow the selected columns in order, because std::get below throws on a
  // different type.
  auto rows = conn->Query(
      "SELECT \"objectId\", \"_owner\", \"createDate\", \"updateDate\", \"uuid1\", \"score\", \"coin\", "
      "\"penalty_level\", \"ng_flg\", \"name\" FROM \"c_RankingDataClass\" ORDER BY \"uuid1\"",
      {},
      {ColumnType::String, ColumnType::String, ColumnType::Date, ColumnType::Date, ColumnType::Int, ColumnType::Int,
       ColumnType::Int, ColumnType::Int, ColumnType::Bool, ColumnType::String});
  ASSERT_EQ(rows.size(), static_cast<size_t>(n));
  std::int64_t lastDate = before;
  for (int i = 0; i < n; ++i) {
    const auto& r = rows[static_cast<size_t>(i)];
    const Given g = Draw(i);
    SCOPED_TRACE("row " + std::to_string(i));
    const auto& id = std::get<std::string>(r[0]);
    EXPECT_EQ(id, ids[static_cast<size_t>(i)]);
    // The lambda takes unsigned char because isalnum is undefined for negative values.
    EXPECT_TRUE(id.size() == 16 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); }));
    EXPECT_EQ(std::get<std::string>(r[1]), owners[i % 2]);
    std::int64_t created = std::get<std::int64_t>(r[2]);
    EXPECT_EQ(created, std::get<std::int64_t>(r[3]));
    // Dates may repeat but not go backwards from one row to the next, starting from the time
    // before the import.
    EXPECT_GE(created, lastDate);
    EXPECT_LE(created, after);
    lastDate = created;
    EXPECT_EQ(std::get<std::int64_t>(r[4]), g.uuid1);
    EXPECT_EQ(std::get<std::int64_t>(r[5]), g.score);
    EXPECT_EQ(std::get<std::int64_t>(r[6]), g.coin);
    // Columns left out take the schema's defaults, as on a create.
    EXPECT_EQ(std::get<std::int64_t>(r[7]), g.level.value_or(0));
    EXPECT_EQ(std::get<bool>(r[8]), g.banned.value_or(false));
    if (g.name) {
      EXPECT_EQ(std::get<std::string>(r[9]), *g.name);
    } else {
      EXPECT_TRUE(cmstore::IsNull(r[9]));
    }
  }

  // An imported object reads back with the same fields as a created one.
  cmstore::WriteRequest same = Request(Draw(1));
  // The imported uuid1 values run from 1000 to 2233, so 999999 keeps the created row distinct from
  // them.
  same.values[0].second = std::int64_t{999999};
  auto created = mStore->Create(mClass, "ownerC", same, "import-test-nonce");
  auto textA = mStore->Find(mClass, created.objectId), textB = mStore->Find(mClass, ids[1]);
  ASSERT_TRUE(textA && textB);
  auto a = std::make_optional(nlohmann::json::parse(*textA)), b = std::make_optional(nlohmann::json::parse(*textB));
  std::set<std::string> keysA, keysB;
  for (auto it = a->begin(); it != a->end(); ++it) keysA.insert(it.key());
  for (auto it = b->begin(); it != b->end(); ++it) keysB.insert(it.key());
  // Only the field names are compared; values such as the id and the dates belong to each object.
  EXPECT_EQ(keysA, keysB);
  EXPECT_EQ((*b)["createDate"], (*b)["updateDate"]);

  // Brute force over every row now in the table (the imported ones and the created one).
  struct Ranked {
    std::int64_t score, coin, date;
    std::string id;
    std::int64_t level;
    bool banned;
  };
  std::vector<Ranked> all;
  for (const auto& r : conn->Query("SELECT \"score\", \"coin\", \"updateDate\", \"objectId\", \"penalty_level\", "
                                   "\"ng_flg\" FROM \"c_RankingDataClass\"",
                                   {},
                                   {ColumnType::Int, ColumnType::Int, ColumnType::Date, ColumnType::String,
                                    ColumnType::Int, ColumnType::Bool})) {
    all.push_back({std::get<std::int64_t>(r[0]), std::get<std::int64_t>(r[1]), std::get<std::int64_t>(r[2]),
                   std::get<std::string>(r[3]), std::get<std::int64_t>(r[4]), std::get<bool>(r[5])});
  }
  // Comparing y with x in place of x with y sorts all four keys in descending order. The id comes
  // last and settles ties, so exactly one order is right.
  std::sort(all.begin(), all.end(), [](const Ranked& x, const Ranked& y) {
    return std::tie(y.score, y.coin, y.date, y.id) < std::tie(x.score, x.coin, x.date, x.id);
  });
  // Draw sets no level above 2, so the last round hides only banned rows.
  for (std::int64_t level : {0, 1, 2}) {
    json visible{{"ng_flg", false}, {"penalty_level", {{"$lte", level}}}};
    std::vector<std::string> order;
    for (const auto& r : all) {
      if (!r.banned && r.level <= level) order.push_back(r.id);
    }
    // Scores run from 0 to 36: -1 lets every visible row through, and 36 must count none.
    for (std::int64_t above : {-1, 0, 5, 17, 36}) {
      json where = visible;
      where["score"] = {{"$gt", above}};
      std::int64_t want = std::count_if(all.begin(), all.end(), [&](const Ranked& r) {
        return !r.banned && r.level <= level && r.score > above;
      });
      EXPECT_EQ(Count(where), want) << "level " << level << ", score > " << above;
    }
    // The last skip leaves 20 rows for a limit of 30, which tests a page cut short by the end of
    // the ranking.
    for (int skip : {0, 97, static_cast<int>(order.size()) - 20}) {
      json page = Page(visible, skip, 30);
      std::vector<std::string> got, want;
      for (const auto& o : page) got.push_back(o.value("objectId", ""));
      for (int i = skip; i < std::min(skip + 30, static_cast<int>(order.size())); ++i) want.push_back(order[static_cast<size_t>(i)]);
      EXPECT_EQ(got, want) << "level " << level << ", skip " << skip;
    }
  }

  // The one-owner form gives the new ids in the order of its rows.
  std::vector<cmstore::WriteRequest> more{Request(Draw(5000)), Request(Draw(5001)), Request(Draw(5002))};
  // These rows have uuid1 6000 to 6002, so reading each one back by its returned id shows whether
  // the ids come in row order.
  auto moreIds = mStore->Import(mClass, "ownerD", more);
  ASSERT_EQ(moreIds.size(), 3u);
  for (size_t i = 0; i < moreIds.size(); ++i) {
    auto text = mStore->Find(mClass, moreIds[i]);
    ASSERT_TRUE(text);
    auto found = std::make_optional(nlohmann::json::parse(*text));
    EXPECT_EQ((*found)["uuid1"], Draw(5000 + static_cast<int>(i)).uuid1);
  }
}

// The backend's name becomes the test's suffix, which works because both names are plain letters.
INSTANTIATE_TEST_SUITE_P(Backends, StoreImportTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

}  // namespace
