// Shared commits on a real SQLite file: writes queued together land in one transaction, a write
// that fails takes only its own statements with it, and a commit that fails fails them all.
// Another connection holds the write lock meanwhile, so that the writes pile up behind it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ApiError.h"
#include "GroupCommit.h"
#include "PostgresDatabase.h"
#include "SqliteDatabase.h"
#include "StoreHarness.h"

using cmstore::ApiError;
using cmstore::DbConnection;
using cmstore::DbError;
using cmstore::GroupCommit;
using cmstore::SqliteDatabase;

namespace {

class GroupCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mPath = mDir.Path() + "/g.sqlite3";
    mDb = std::make_unique<SqliteDatabase>(mPath);
    auto conn = mDb->Connect();
    conn->Execute("CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER)", {});
    conn->Execute("CREATE TABLE parent (id TEXT PRIMARY KEY)", {});
    conn->Execute(
        "CREATE TABLE child (pid TEXT REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)", {});
    ASSERT_EQ(sqlite3_open(mPath.c_str(), &mBlocker), SQLITE_OK);
  }

  void TearDown() override { sqlite3_close(mBlocker); }

  // Holds the write lock until Release, so the group's next begin waits behind it.
  void Hold() { ASSERT_EQ(sqlite3_exec(mBlocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); }
  void Release() { ASSERT_EQ(sqlite3_exec(mBlocker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }

  std::map<std::string, std::int64_t> Rows() {
    auto conn = mDb->Connect();
    std::map<std::string, std::int64_t> out;
    for (auto& row : conn->Query("SELECT k, v FROM t", {}, {cmstore::ColumnType::String, cmstore::ColumnType::Int})) {
      out[std::get<std::string>(row[0])] = std::get<std::int64_t>(row[1]);
    }
    return out;
  }

  static GroupCommit::Job Insert(const std::string& k, std::int64_t v) {
    return [k, v](DbConnection& c) { c.Execute("INSERT INTO t (k, v) VALUES (?1, ?2)", {k, v}); };
  }

  // Runs every job on its own thread (as requests do) while the lock is held, releases the
  // lock once they have had time to queue, and returns what each one threw ("" for none).
  std::vector<std::string> RunHeld(GroupCommit& group, const std::vector<GroupCommit::Job>& jobs) {
    Hold();
    std::vector<std::string> outcome(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i) {
      threads.emplace_back([&, i] {
        try {
          group.Run(jobs[i]);
        } catch (const ApiError& e) {
          outcome[i] = e.Code();
        } catch (const DbError& e) {
          outcome[i] = e.GetKind() == DbError::Kind::UniqueViolation ? "unique" : "db";
        }
      });
      // The first one's batch is taken at once and waits on the lock; the rest queue behind it.
      if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Release();
    for (auto& t : threads) t.join();
    return outcome;
  }

  cmtest::TempDir mDir;
  std::string mPath;
  std::unique_ptr<SqliteDatabase> mDb;
  sqlite3* mBlocker = nullptr;
};

TEST_F(GroupCommitTest, WritesQueuedTogetherShareACommitAndFailAlone) {
  std::atomic<int> uncertain{0};
  GroupCommit group(*mDb, [&] { ++uncertain; });
  std::vector<GroupCommit::Job> jobs = {
      Insert("first", 1),
      Insert("a", 2),
      // Two statements, then a refusal: neither statement may stay.
      [](DbConnection& c) {
        c.Execute("INSERT INTO t (k, v) VALUES ('half', 3)", {});
        c.Execute("UPDATE t SET v = 99 WHERE k = 'a'", {});
        throw ApiError(403, "not_owner", "refused after writing");
      },
      Insert("b", 4),
      Insert("a", 5),  // the same key as another write of the batch, as a replayed nonce would be
      [](DbConnection& c) {
        c.Execute("INSERT INTO t (k, v) VALUES ('c', 6)", {});
        c.Execute("UPDATE t SET v = v + 10 WHERE k = 'c'", {});
      },
  };
  auto outcome = RunHeld(group, jobs);
  EXPECT_EQ(outcome[0], "");
  EXPECT_EQ(outcome[2], "not_owner");
  EXPECT_EQ(outcome[3], "");
  EXPECT_EQ(outcome[5], "");
  // The two writes of key "a" queue in either order: whichever came second is refused alone.
  EXPECT_EQ(std::multiset<std::string>({outcome[1], outcome[4]}), (std::multiset<std::string>{"", "unique"}));
  const std::int64_t a = outcome[1].empty() ? 2 : 5;
  EXPECT_EQ(Rows(), (std::map<std::string, std::int64_t>{{"first", 1}, {"a", a}, {"b", 4}, {"c", 16}}));
  // The five writes queued behind the lock went in one commit (the first one's or the next).
  EXPECT_LE(group.Commits(), 2u);
  EXPECT_EQ(uncertain.load(), 0);
}

TEST_F(GroupCommitTest, ACommitThatFailsFailsEveryWriteInItAndTheNextBatchWorks) {
  std::atomic<int> uncertain{0};
  GroupCommit group(*mDb, [&] { ++uncertain; });
  std::vector<GroupCommit::Job> jobs = {
      Insert("first", 1),
      Insert("x", 2),
      // Fine as a statement; the deferred foreign key makes the shared commit fail.
      [](DbConnection& c) { c.Execute("INSERT INTO child (pid) VALUES ('nobody')", {}); },
      Insert("y", 3),
  };
  auto outcome = RunHeld(group, jobs);
  // The three queued behind the lock share the failing commit; the first one joined it too
  // if it was still running its statements when they arrived.
  EXPECT_EQ(outcome[1], "db");
  EXPECT_EQ(outcome[2], "db");
  EXPECT_EQ(outcome[3], "db");
  EXPECT_EQ(Rows(), outcome[0].empty() ? (std::map<std::string, std::int64_t>{{"first", 1}})
                                       : (std::map<std::string, std::int64_t>{}));
  EXPECT_EQ(uncertain.load(), 1) << "a failed commit must be reported: it may have landed";

  group.Run(Insert("after", 4));
  EXPECT_EQ(Rows().count("after"), 1u);
}

TEST_F(GroupCommitTest, ManyConcurrentWritersAllLandInFewerCommits) {
  GroupCommit group(*mDb, nullptr);
  constexpr int kThreads = 16, kEach = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) group.Run(Insert(std::to_string(t) + ":" + std::to_string(i), t * 1000 + i));
    });
  }
  for (auto& t : threads) t.join();
  auto rows = Rows();
  ASSERT_EQ(rows.size(), static_cast<size_t>(kThreads * kEach));
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(rows[std::to_string(t) + ":" + std::to_string(i)], t * 1000 + i);
  }
  EXPECT_LT(group.Commits(), static_cast<std::uint64_t>(kThreads * kEach));
}

// The writer leaves checkpoints to a thread of its own: the database file takes in what the
// log holds without waiting for the writer's own (much later) checkpoint.
TEST_F(GroupCommitTest, TheLogReachesTheDatabaseFileWithoutTheWriterStopping) {
  GroupCommit group(*mDb, nullptr);
  const std::string filler(1000, 'x');
  for (int i = 0; i < 40; ++i) {
    group.Run([&, i](DbConnection& c) {
      for (int j = 0; j < 50; ++j) c.Execute("INSERT INTO t (k, v) VALUES (?1, ?2)", {filler + std::to_string(i * 50 + j), std::int64_t{j}});
    });
  }
  // 2,000 rows of 1 kB: some 2 MB, far below the writer's own checkpoint threshold.
  std::error_code ec;
  std::uintmax_t size = 0;
  for (int i = 0; i < 100 && size < 2000000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    size = std::filesystem::file_size(mPath, ec);
  }
  EXPECT_GE(size, 2000000u);
  EXPECT_EQ(Rows().size(), 2000u);
}

// Two writers on PostgreSQL whose batches lock the same two rows in opposite orders: the
// database breaks the deadlock by failing one statement, and that write must run again in a
// later batch instead of failing its request.
TEST(GroupCommitPostgresTest, AWriteGivenUpToBreakADeadlockRunsAgainAndLands) {
  auto& pg = cmtest::PostgresServer::Shared();
  ASSERT_TRUE(pg.Ok()) << pg.Error();
  const std::string url = pg.CreateDatabase();
  ASSERT_FALSE(url.empty()) << pg.Error();
  cmstore::PostgresDatabase db(url);
  {
    auto conn = db.Connect();
    conn->Execute("CREATE TABLE t (k TEXT PRIMARY KEY, v BIGINT)", {});
    conn->Execute("INSERT INTO t (k, v) VALUES ('a', 0), ('b', 0)", {});
    // Detected within a tenth of a second rather than PostgreSQL's default second.
    conn->Execute("ALTER DATABASE " + std::string(url.substr(url.rfind('/') + 1)) + " SET deadlock_timeout = '100ms'", {});
  }
  GroupCommit group(db, nullptr, 2);

  // Each job adds its amount to both rows, first/second in its own order; on its first run it
  // waits after the first row until the other job holds its own first row.
  std::mutex m;
  std::condition_variable cv;
  int holding = 0;
  std::atomic<int> runs{0};
  auto job = [&](const std::string& first, const std::string& second, std::int64_t amount) {
    auto firstRun = std::make_shared<bool>(true);
    return GroupCommit::Job([&, first, second, amount, firstRun](DbConnection& c) {
      ++runs;
      c.Execute("UPDATE t SET v = v + $1 WHERE k = $2", {amount, first});
      if (*firstRun) {
        *firstRun = false;
        std::unique_lock lock(m);
        ++holding;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return holding >= 2; });
      }
      c.Execute("UPDATE t SET v = v + $1 WHERE k = $2", {amount, second});
    });
  };
  GroupCommit::Job ab = job("a", "b", 1), ba = job("b", "a", 10);

  std::exception_ptr errors[2];
  std::thread one([&] {
    try {
      group.Run(ab);
    } catch (...) {
      errors[0] = std::current_exception();
    }
  });
  {
    // The second write is queued only once the first writer runs the first, so each writer
    // takes one of them into a batch of its own.
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return holding >= 1; }));
  }
  std::thread two([&] {
    try {
      group.Run(ba);
    } catch (...) {
      errors[1] = std::current_exception();
    }
  });
  one.join();
  two.join();
  for (auto& e : errors) {
    if (!e) continue;
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      ADD_FAILURE() << "a write failed: " << ex.what();
    }
  }
  // A rerun can start before the surviving write takes the row its victim gave up, and then
  // deadlock once more; each write still lands exactly once, as the sums below show.
  EXPECT_GE(runs.load(), 3) << "the write given up should have run again";
  auto conn = db.Connect();
  auto rows = conn->Query("SELECT k, v FROM t ORDER BY k", {}, {cmstore::ColumnType::String, cmstore::ColumnType::Int});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::get<std::int64_t>(rows[0][1]), 11);
  EXPECT_EQ(std::get<std::int64_t>(rows[1][1]), 11);
}

}  // namespace
