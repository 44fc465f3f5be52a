// The streamed table scan the rank index rebuild reads with, on both backends: every row once
// with its NULLs, from one snapshot while another connection writes, over more rows than one
// PostgreSQL cursor slice, and a connection that stays usable after the consumer throws.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "Database.h"
#include "StoreHarness.h"

using cmstore::ColumnType;
using cmstore::Database;
using cmstore::DbCell;
using cmstore::DbConnection;
using cmstore::Value;

namespace {

// An empty optional stands for SQL NULL, which keeps NULL apart from 0, false and the empty
// string.
struct Seen {
  std::optional<std::int64_t> number;
  std::optional<bool> flag;
  std::optional<std::string> text;
};

class DatabaseScan : public ::testing::TestWithParam<std::string> {
 protected:
  static constexpr int kRows = 45000;  // more than two of PostgreSQL's 20,000-row slices

  void SetUp() override {
    std::string error;
    std::string target = cmtest::BackendDatabase(GetParam(), mDir, error);
    ASSERT_FALSE(target.empty()) << error;
    mDb = Database::Open(target);
    mConn = mDb->Connect();
    mConn->Execute("CREATE TABLE t (id " + mDb->SqlType(ColumnType::String) + " PRIMARY KEY, n " +
                       mDb->SqlType(ColumnType::Date) + ", b " + mDb->SqlType(ColumnType::Bool) + ", s " +
                       mDb->SqlType(ColumnType::String) + ")",
                   {});
    mConn->Begin(true);
    // Insert writes whole batches, so kRows has to stay a multiple of 250: 45000 rows take 180
    // statements.
    for (int i = 0; i < kRows; i += 250) Insert(*mConn, i, i + 250);
    mConn->Commit();
  }

  // Rows [first, last) in one statement.
  void Insert(DbConnection& conn, int first, int last) {
    std::string sql = "INSERT INTO t (id, n, b, s) VALUES ";
    std::vector<Value> params;
    for (int i = first; i < last; ++i) {
      // Placeholders count from 1 and run on across the rows of the statement: the second row
      // starts with p = 4 and uses parameters 5 to 8.
      int p = static_cast<int>(params.size());
      sql += (i > first ? ", (" : "(") + mDb->Param(p + 1) + ", " + mDb->Param(p + 2) + ", " + mDb->Param(p + 3) + ", " +
             mDb->Param(p + 4) + ")";
      // The three data columns start as NULL and stay so where i divides by 11, 13 or 7. Row 0 is
      // NULL in all three, row 77 in n and s.
      params.insert(params.end(), {"r" + std::to_string(i), Value(), Value(), Value()});
      // The product is taken in 64 bits because an int would overflow from i = 2148. Values run
      // from negative (-4998999997 for i = 1) to 39999134997 for i = 44999, mostly outside the
      // 32-bit range.
      if (i % 11 != 0) params[static_cast<size_t>(p) + 1] = std::int64_t{i} * 1000003 - 5000000000LL;
      if (i % 13 != 0) params[static_cast<size_t>(p) + 2] = i % 2 == 0;
      if (i % 7 != 0) params[static_cast<size_t>(p) + 3] = "text " + std::to_string(i);
    }
    conn.Execute(sql, params);
  }

  // Recomputes the row from the number in its id, so these formulas must change together with
  // those in Insert. For "r7" it wants -4992999979, false and no text.
  static void ExpectRow(const std::string& id, const Seen& seen) {
    int i = std::stoi(id.substr(1));
    if (i % 11 == 0) {
      EXPECT_FALSE(seen.number) << id;
    } else {
      EXPECT_EQ(seen.number, std::int64_t{i} * 1000003 - 5000000000LL) << id;
    }
    if (i % 13 == 0) {
      EXPECT_FALSE(seen.flag) << id;
    } else {
      EXPECT_EQ(seen.flag, i % 2 == 0) << id;
    }
    if (i % 7 == 0) {
      EXPECT_FALSE(seen.text) << id;
    } else {
      EXPECT_EQ(seen.text, "text " + std::to_string(i)) << id;
    }
  }

  // The type list and the cell indexes follow the order of the SELECT. There is no ORDER BY, so
  // callers must not count on any row order.
  void Scan(DbConnection& conn, const std::function<void(const std::string&, const Seen&)>& each) {
    conn.Scan("SELECT id, n, b, s FROM t", {ColumnType::String, ColumnType::Date, ColumnType::Bool, ColumnType::String},
              [&](const DbCell* c) {
                Seen seen;
                if (!c[1].null) seen.number = c[1].number;
                if (!c[2].null) seen.flag = c[2].number != 0;
                // Copied into a string, so what a caller keeps does not depend on the cell after
                // the callback returns.
                if (!c[3].null) seen.text = std::string(c[3].text);
                each(std::string(c[0].text), seen);
              });
  }

  // Members are destroyed in reverse order: the connection goes before its database, and the
  // directory goes last.
  cmtest::TempDir mDir;
  std::unique_ptr<Database> mDb;
  std::unique_ptr<DbConnection> mConn;
};

TEST_P(DatabaseScan, EveryRowOnceFromOneSnapshotWhileAnotherConnectionWrites) {
  auto writer = mDb->Connect();
  std::map<std::string, Seen> rows;
  bool wrote = false;
  Scan(*mConn, [&](const std::string& id, const Seen& seen) {
    // The map would silently swallow a repeated id, so duplicates are caught at the insertion.
    EXPECT_TRUE(rows.emplace(id, seen).second) << "seen twice: " << id;
    // The flag keeps the writes to a single run: a repeated id would leave the size at 100 and
    // insert the same primary keys again.
    if (!wrote && rows.size() == 100) {
      // New rows, a changed row and a deleted one, committed while the scan is under way.
      writer->Begin(true);
      Insert(*writer, kRows, kRows + 50);
      writer->Execute("UPDATE t SET s = " + mDb->Param(1) + " WHERE id = " + mDb->Param(2), {std::string("changed"), std::string("r44001")});
      writer->Execute("DELETE FROM t WHERE id = " + mDb->Param(1), {std::string("r44002")});
      writer->Commit();
      wrote = true;
    }
  });
  ASSERT_TRUE(wrote);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
  // The size check above rules out the added rows and the missing one; this loop rules out the
  // update, since r44001 must still read "text 44001".
  for (const auto& [id, seen] : rows) ExpectRow(id, seen);

  // A second scan on the same connection sees the writes.
  std::map<std::string, Seen> after;
  Scan(*mConn, [&](const std::string& id, const Seen& seen) { after.emplace(id, seen); });
  EXPECT_EQ(after.size(), static_cast<size_t>(kRows + 50 - 1));
  EXPECT_EQ(after.count("r44002"), 0u);
  EXPECT_EQ(after.at("r44001").text, "changed");
  EXPECT_TRUE(mConn->Healthy());
}

TEST_P(DatabaseScan, ConnectionStaysUsableWhenTheConsumerThrows) {
  int seen = 0;
  EXPECT_THROW(Scan(*mConn,
                    [&](const std::string&, const Seen&) {
                      // Row 25000 lies past the first 20,000-row slice, so on PostgreSQL the
                      // exception arrives with one slice consumed and another under way.
                      if (++seen == 25000) throw std::runtime_error("consumer gave up");
                    }),
               std::runtime_error);
  EXPECT_TRUE(mConn->Healthy());
  auto rows = mConn->Query("SELECT count(*) FROM t", {}, {ColumnType::Int});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(rows[0][0]), kRows);
  int again = 0;
  // A full second scan shows that the abandoned one left nothing behind that blocks or shortens
  // the next.
  Scan(*mConn, [&](const std::string&, const Seen&) { ++again; });
  EXPECT_EQ(again, kRows);
}

// Each value serves both as the backend name given to BackendDatabase and as the test name suffix,
// where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseScan, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

}  // namespace
