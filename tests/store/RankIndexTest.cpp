// The in-memory rank index against a brute-force ranking over random writes, with heavy ties
// and several penalty levels, including the union of partitions a penalised player sees. Tiny
// blocks make the same writes split, merge and drop blocks all the time.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "RankIndex.h"

using cmstore::RankIndex;
using cmstore::RankIndexDef;
using cmstore::Value;

namespace {

RankIndexDef Def() {
  RankIndexDef def;
  def.keys = {"score", "coin", "updateDate"};
  def.filterColumn = "ng_flg";
  def.filterValue = false;
  def.levelColumn = "penalty_level";
  return def;
}

struct Row {
  std::string id;
  std::int64_t score = 0, coin = 0, date = 0, level = 0;
  bool banned = false;
};

RankIndex::RowState State(const Row& r) {
  return {r.id, {Value(r.score), Value(r.coin), Value(r.date)}, Value(r.banned), Value(r.level)};
}

std::string RandomId(std::mt19937& rng) {
  static const char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string id(16, 'a');
  for (auto& c : id) c = kAlnum[rng() % 62];
  return id;
}

// The ranking as the SQL query defines it.
std::vector<std::string> BruteRanking(const std::map<std::string, Row>& rows, std::int64_t maxLevel) {
  std::vector<const Row*> v;
  for (const auto& [id, r] : rows) {
    if (!r.banned && r.level <= maxLevel) v.push_back(&r);
  }
  std::sort(v.begin(), v.end(), [](const Row* a, const Row* b) {
    if (a->score != b->score) return a->score > b->score;
    if (a->coin != b->coin) return a->coin > b->coin;
    if (a->date != b->date) return a->date > b->date;
    return a->id > b->id;
  });
  std::vector<std::string> ids;
  for (const Row* r : v) ids.push_back(r->id);
  return ids;
}

std::int64_t BruteCount(const std::map<std::string, Row>& rows, std::int64_t maxLevel, std::int64_t above) {
  std::int64_t n = 0;
  for (const auto& [id, r] : rows) n += !r.banned && r.level <= maxLevel && r.score > above;
  return n;
}

// Every rank of every level bound as a page of one: the selection across partitions has no
// blind spot at partition boundaries.
void ExpectEveryRank(const RankIndex& index, const std::map<std::string, Row>& rows) {
  for (std::int64_t level : {0, 1, 2, 3, 1000}) {
    auto ranking = BruteRanking(rows, level);
    for (size_t skip = 0; skip < ranking.size(); ++skip) {
      ASSERT_EQ(index.Page(level, static_cast<std::int64_t>(skip), 1), std::vector<std::string>{ranking[skip]})
          << "level " << level << " skip " << skip;
    }
  }
}

void ExpectAgrees(const RankIndex& index, const std::map<std::string, Row>& rows, std::mt19937& rng, int samples) {
  ASSERT_EQ(index.CheckInvariants(), "");
  std::int64_t visible = 0;
  for (const auto& [id, r] : rows) visible += !r.banned;
  ASSERT_EQ(static_cast<std::int64_t>(index.Size()), visible);
  for (std::int64_t level : {-1, 0, 1, 2, 3, 7, 1000}) {
    auto ranking = BruteRanking(rows, level);
    ASSERT_EQ(index.Count(level, std::nullopt), static_cast<std::int64_t>(ranking.size())) << "level " << level;
    for (int s = 0; s < samples; ++s) {
      std::int64_t above = static_cast<std::int64_t>(rng() % 24) - 2;
      ASSERT_EQ(index.Count(level, above), BruteCount(rows, level, above)) << "level " << level << " above " << above;
      std::int64_t skip = static_cast<std::int64_t>(rng() % (ranking.size() + 3));
      int limit = static_cast<int>(1 + rng() % 40);
      std::vector<std::string> want(ranking.begin() + std::min<std::int64_t>(skip, static_cast<std::int64_t>(ranking.size())),
                                    ranking.begin() + std::min<std::int64_t>(skip + limit, static_cast<std::int64_t>(ranking.size())));
      ASSERT_EQ(index.Page(level, skip, limit), want) << "level " << level << " skip " << skip << " limit " << limit;
    }
  }
}

class RankIndexBlocks : public ::testing::TestWithParam<size_t> {};

TEST_P(RankIndexBlocks, FollowsRandomWritesLikeABruteForceRanking) {
  std::mt19937 rng(20261223);
  RankIndex index(Def(), GetParam());
  std::map<std::string, Row> rows;
  std::int64_t clock = 1000;
  auto randomRow = [&](const std::string& id) {
    Row r;
    r.id = id;
    r.score = static_cast<std::int64_t>(rng() % 20);  // heavy ties on score
    r.coin = static_cast<std::int64_t>(rng() % 3);    // and on score and coin
    // Equal dates happen (import, clock steps): objectId must still decide.
    r.date = (rng() % 4 == 0) ? 1000 : ++clock;
    const std::int64_t levels[] = {0, 0, 0, 0, 1, 2, 2, 5};
    r.level = levels[rng() % 8];
    r.banned = rng() % 10 == 0;
    return r;
  };
  // Rebuild path first, in two batches as the database hands them over.
  std::vector<RankIndex::RowState> first, second;
  for (int i = 0; i < 300; ++i) {
    Row r = randomRow(RandomId(rng));
    rows[r.id] = r;
    (i < 150 ? first : second).push_back(State(r));
  }
  index.Clear();
  EXPECT_FALSE(index.Usable());
  index.AddRows(first);
  index.AddRows(second);
  index.Ready();
  EXPECT_TRUE(index.Usable());
  ExpectAgrees(index, rows, rng, 60);

  // Then creates, updates (moves, bans, penalties) and deletes applied one by one.
  for (int step = 0; step < 1500; ++step) {
    int op = static_cast<int>(rng() % 10);
    if (op < 3 || rows.empty()) {
      Row r = randomRow(RandomId(rng));
      rows[r.id] = r;
      index.Apply(r.id, State(r));
    } else if (op < 9) {
      auto it = std::next(rows.begin(), static_cast<long>(rng() % rows.size()));
      Row r = randomRow(it->first);
      it->second = r;
      index.Apply(r.id, State(r));
    } else {
      auto it = std::next(rows.begin(), static_cast<long>(rng() % rows.size()));
      index.Apply(it->first, std::nullopt);
      rows.erase(it);
    }
    if (step % 250 == 0) ExpectAgrees(index, rows, rng, 10);
  }
  ExpectAgrees(index, rows, rng, 60);
  ExpectEveryRank(index, rows);
  // Deleting an id the index never saw changes nothing.
  index.Apply("ZZZZZZZZZZZZZZZZ", std::nullopt);
  ExpectAgrees(index, rows, rng, 5);
}

// A rebuild of thousands of rows, with rows staged twice, writes arriving while staging, then
// most rows deleted (blocks thin out, merge and vanish) and the index filled again (splits).
TEST_P(RankIndexBlocks, BulkLoadThenHeavyChurnKeepsRanksAndStructure) {
  std::mt19937 rng(7);
  RankIndex index(Def(), GetParam());
  std::map<std::string, Row> rows;
  std::int64_t clock = 5000;
  auto randomRow = [&](const std::string& id) {
    Row r;
    r.id = id;
    r.score = static_cast<std::int64_t>(rng() % 60) - 5;
    r.coin = static_cast<std::int64_t>(rng() % 4);
    r.date = (rng() % 8 == 0) ? 5000 : ++clock;
    const std::int64_t levels[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
    r.level = levels[rng() % 14];
    r.banned = rng() % 20 == 0;
    return r;
  };
  index.Clear();
  std::vector<RankIndex::RowState> batch;
  std::vector<std::string> ids;
  for (int i = 0; i < 4000; ++i) {
    Row r = randomRow(RandomId(rng));
    ids.push_back(r.id);
    batch.push_back(State(r));
    rows[r.id] = r;
    if (i % 7 == 3) {
      // The same row again in a later batch position: its later state counts, banned included.
      Row again = randomRow(ids[rng() % ids.size()]);
      batch.push_back(State(again));
      rows[again.id] = again;
    }
    if (batch.size() >= 500) {
      index.AddRows(batch);
      batch.clear();
    }
  }
  index.AddRows(batch);
  // Writes that land while staging are applied after the staged rows.
  for (int i = 0; i < 200; ++i) {
    const std::string& id = ids[rng() % ids.size()];
    if (i % 3 == 0) {
      index.Apply(id, std::nullopt);
      rows.erase(id);
    } else {
      Row r = randomRow(id);
      index.Apply(id, State(r));
      rows[id] = r;
    }
  }
  EXPECT_EQ(index.Count(1000, std::nullopt), 0);  // nothing answers before Ready
  index.Ready();
  ExpectAgrees(index, rows, rng, 20);
  ExpectEveryRank(index, rows);

  // Delete nine rows in ten in random order.
  std::vector<std::string> order;
  for (const auto& [id, r] : rows) order.push_back(id);
  std::shuffle(order.begin(), order.end(), rng);
  for (size_t i = 0; i < order.size() * 9 / 10; ++i) {
    index.Apply(order[i], std::nullopt);
    rows.erase(order[i]);
    if (i % 900 == 0) ExpectAgrees(index, rows, rng, 3);
  }
  ExpectAgrees(index, rows, rng, 20);

  // Fill again, partly in index order (runs into the same block) and partly at random.
  for (int i = 0; i < 3000; ++i) {
    Row r = randomRow(RandomId(rng));
    if (i < 1000) {
      r.score = 100 + i / 10;
      r.level = 0;
      r.banned = false;
    }
    index.Apply(r.id, State(r));
    rows[r.id] = r;
    if (i % 700 == 0) ExpectAgrees(index, rows, rng, 3);
  }
  ExpectAgrees(index, rows, rng, 20);
  ExpectEveryRank(index, rows);

  // Everything deleted: empty partitions answer nothing.
  for (const auto& [id, r] : rows) index.Apply(id, std::nullopt);
  rows.clear();
  ExpectAgrees(index, rows, rng, 2);
  EXPECT_TRUE(index.Page(1000, 0, 10).empty());
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, RankIndexBlocks, ::testing::Values(size_t{4}, size_t{8}, RankIndex::kDefaultBlock),
                         [](const auto& p) { return "block" + std::to_string(p.param); });

TEST(RankIndex, ExtremeKeysCountAndOrderExactly) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  RankIndex index(Def(), 4);
  index.Clear();
  index.AddRows(std::vector<RankIndex::RowState>{
      State({"AAAAAAAAAAAAAAAA", kMax, kMax, kMax, 0, false}), State({"BBBBBBBBBBBBBBBB", kMax, kMax, kMax, 0, false}),
      State({"CCCCCCCCCCCCCCCC", kMax - 1, kMax, kMax, 0, false}), State({"DDDDDDDDDDDDDDDD", 0, kMin, kMin, 0, false}),
      State({"EEEEEEEEEEEEEEEE", kMin, kMin, kMin, 0, false}), State({"FFFFFFFFFFFFFFFF", -1, 0, 0, 0, false})});
  index.Ready();
  struct Case {
    std::int64_t above;
    std::int64_t count;
  };
  for (const Case& c : {Case{kMax, 0}, Case{kMax - 1, 2}, Case{kMax - 2, 3}, Case{0, 3}, Case{-1, 4}, Case{kMin, 5}}) {
    EXPECT_EQ(index.Count(0, c.above), c.count) << "above " << c.above;
  }
  EXPECT_EQ(index.Page(0, 0, 10), (std::vector<std::string>{"BBBBBBBBBBBBBBBB", "AAAAAAAAAAAAAAAA", "CCCCCCCCCCCCCCCC",
                                                            "DDDDDDDDDDDDDDDD", "FFFFFFFFFFFFFFFF", "EEEEEEEEEEEEEEEE"}));
  EXPECT_EQ(index.Page(0, 4, 10), (std::vector<std::string>{"FFFFFFFFFFFFFFFF", "EEEEEEEEEEEEEEEE"}));
  EXPECT_EQ(index.CheckInvariants(), "");
}

TEST(RankIndex, RowsOutsideTheFilterOrWithNullsAreHandledLikeSql) {
  RankIndex index(Def());
  index.Clear();
  index.Ready();
  Row a{"AAAAAAAAAAAAAAAA", 10, 1, 5, 0, false};
  index.Apply(a.id, State(a));
  // NULL ban flag or level: SQL's "= false" and "<= L" never match it.
  index.Apply("BBBBBBBBBBBBBBBB", RankIndex::RowState{"BBBBBBBBBBBBBBBB", {Value(std::int64_t{50}), Value(std::int64_t{1}),
                                                                           Value(std::int64_t{5})},
                                                      Value(), Value(std::int64_t{0})});
  index.Apply("CCCCCCCCCCCCCCCC", RankIndex::RowState{"CCCCCCCCCCCCCCCC", {Value(std::int64_t{50}), Value(std::int64_t{1}),
                                                                           Value(std::int64_t{5})},
                                                      Value(false), Value()});
  EXPECT_TRUE(index.Usable());
  EXPECT_EQ(index.Count(100, std::nullopt), 1);
  EXPECT_EQ(index.Page(100, 0, 10), std::vector<std::string>{a.id});

  // A visible row with a NULL key would be placed by the database's own NULL order: the index
  // steps aside until the row gets a value again.
  RankIndex::RowState nullScore{"DDDDDDDDDDDDDDDD", {Value(), Value(std::int64_t{1}), Value(std::int64_t{6})}, Value(false),
                                Value(std::int64_t{0})};
  index.Apply(nullScore.objectId, nullScore);
  EXPECT_FALSE(index.Usable());
  nullScore.keys[0] = Value(std::int64_t{11});
  index.Apply(nullScore.objectId, nullScore);
  EXPECT_TRUE(index.Usable());
  EXPECT_EQ(index.Page(0, 0, 10), (std::vector<std::string>{"DDDDDDDDDDDDDDDD", a.id}));
  EXPECT_EQ(index.Count(0, 10), 1);

  index.MarkStale();
  EXPECT_FALSE(index.Usable());

  // Marked stale during a rebuild (a commit failed meanwhile): the rebuilt index stays stale,
  // so the next maintenance rebuild runs; one without a mark is usable again.
  index.Clear();
  index.AddRows(std::vector<RankIndex::RowState>{State(a)});
  index.MarkStale();
  index.Ready();
  EXPECT_TRUE(index.Stale());
  EXPECT_FALSE(index.Usable());
  index.Clear();
  index.AddRows(std::vector<RankIndex::RowState>{State(a)});
  index.Ready();
  EXPECT_FALSE(index.Stale());
  EXPECT_TRUE(index.Usable());
  EXPECT_EQ(index.Page(0, 0, 10), std::vector<std::string>{a.id});
}

}  // namespace
