/*
 * Implements the database interface on SQLite. Connect opens a separate connection to the same
 * path each time it is called. A connection caches prepared statements by their SQL text: Query
 * and Execute get one from Prepare, step it and reset it, while Scan streams rows through a
 * statement of its own. Errors become DbError with a kind that tells a duplicate key from an
 * unavailable database. The handles are opened without SQLite's mutex, so two threads must not use
 * one connection at the same time.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <unordered_map>

namespace cmstore {

namespace {

class SqliteConnection : public DbConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually returns a handle even when opening fails, and the message must be read from
      // it before it is closed. The destructor does not run for a constructor that throws, so the
      // handle is closed here.
      std::string msg = mDb ? sqlite3_errmsg(mDb) : "out of memory";
      sqlite3_close(mDb);
      mDb = nullptr;
      throw DbError(DbError::Kind::Unavailable, "sqlite open: " + msg);
    }
    sqlite3_busy_timeout(mDb, 10000);
    // Classify needs the extended codes to tell a primary key or unique violation from other
    // constraint failures.
    sqlite3_extended_result_codes(mDb, 1);
    Raw("PRAGMA journal_mode=WAL");
    // FULL: the WAL is synced on every commit, so an acknowledged write survives power loss,
    // not only a crash of this process.
    Raw("PRAGMA synchronous=FULL");
    Raw("PRAGMA foreign_keys=ON");
    // Reads map the file instead of copying each page out of the OS cache (a page of
    // results touches dozens of pages); writes still go through the WAL and its sync.
    Raw("PRAGMA mmap_size=1073741824");
  }

  ~SqliteConnection() override {
    // Statements must be finalized first: sqlite3_close refuses to close a connection that still
    // has any.
    for (auto& [sql, stmt] : mStatements) sqlite3_finalize(stmt);
    sqlite3_close(mDb);
  }

  // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
  // where upgrading a read transaction can fail as busy after work has been done.
  void Begin(bool write) override { Raw(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void Commit() override { Raw("COMMIT"); }
  void Rollback() override {
    // SQLite may already have rolled back on its own after a serious error, and a ROLLBACK without
    // a transaction is itself an error.
    if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // Prepared once like any statement: these two run for every write of a group commit.
  void Savepoint() override { Execute("SAVEPOINT w", {}); }
  void RollbackToSavepoint() override {
    // Some errors (disk full, I/O) end the whole transaction: then there is no savepoint left.
    if (sqlite3_get_autocommit(mDb)) throw DbError(DbError::Kind::Unavailable, "sqlite: the transaction was rolled back");
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released as
    // well; otherwise savepoints would pile up within the transaction.
    Raw("ROLLBACK TO w");
    Raw("RELEASE w");
  }
  void ReleaseSavepoint() override { Execute("RELEASE w", {}); }

  // The caller's types decide how many columns are read and how each is converted, so they must
  // follow the order of the SELECT list.
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params,
                         const std::vector<ColumnType>& types) override {
    sqlite3_stmt* stmt = Prepare(sql, params);
    std::vector<Row> rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Throw(rc, stmt);
      Row row;
      row.reserve(types.size());
      for (size_t i = 0; i < types.size(); ++i) {
        int col = static_cast<int>(i);
        if (sqlite3_column_type(stmt, col) == SQLITE_NULL) {
          row.emplace_back();
          continue;
        }
        switch (types[i]) {
          case ColumnType::Int:
          case ColumnType::Date: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, col))); break;
          case ColumnType::Bool: row.emplace_back(sqlite3_column_int64(stmt, col) != 0); break;
          case ColumnType::String: {
            // The text is fetched before its length, because sqlite3_column_text may convert the
            // value and so change the byte count. Using the count also keeps embedded zero bytes.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col))));
            break;
          }
        }
      }
      rows.push_back(std::move(row));
    }
    // Resetting ends the statement's read and makes it ready for its next use; a statement left
    // open would hold its snapshot and keep the WAL from being fully recycled.
    sqlite3_reset(stmt);
    return rows;
  }

  void Scan(const std::string& sql, const std::vector<ColumnType>& types,
            const std::function<void(const DbCell*)>& each) override {
    // A statement of its own: one implicit read transaction, so one snapshot (WAL lets
    // writers go on meanwhile). Without the memory map: a scan reads the table once, and
    // mapped pages count as the process's resident memory (over a gigabyte at 10,000,000
    // rows, on top of the rank index being built).
    MapSizeGuard unmapped(mDb, 0);
    // The guard above is declared before the statement and so destroyed after it. The old map size
    // returns once the scan is over, also when the callback throws.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(mDb, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
      throw DbError(DbError::Kind::Other, std::string("sqlite prepare: ") + sqlite3_errmsg(mDb));
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    // One set of cells is reused for all rows. The text views point into SQLite's memory and last
    // only until the next step, so the callback must copy what it wants to keep.
    std::vector<DbCell> cells(types.size());
    for (;;) {
      int rc = sqlite3_step(raw);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw DbError(Classify(rc), std::string("sqlite: ") + sqlite3_errmsg(mDb));
      for (size_t i = 0; i < types.size(); ++i) {
        int col = static_cast<int>(i);
        DbCell& c = cells[i];
        c.null = sqlite3_column_type(raw, col) == SQLITE_NULL;
        // A null cell keeps the number or text of an earlier row, so the callback must test the
        // null flag first.
        if (c.null) continue;
        if (types[i] == ColumnType::String) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, col));
          c.text = std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(raw, col)));
        } else {
          std::int64_t n = sqlite3_column_int64(raw, col);
          c.number = types[i] == ColumnType::Bool ? (n != 0) : n;
        }
      }
      each(cells.data());
    }
  }

  // Sets the connection's mmap_size and puts the previous value back when it goes.
  class MapSizeGuard {
   public:
    MapSizeGuard(sqlite3* db, std::int64_t size) : mDb(db) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(mDb, "PRAGMA mmap_size", -1, &stmt, nullptr) == SQLITE_OK &&
          sqlite3_step(stmt) == SQLITE_ROW) {
        mOld = sqlite3_column_int64(stmt, 0);
      }
      sqlite3_finalize(stmt);
      Set(size);
    }
    ~MapSizeGuard() { Set(mOld); }
    MapSizeGuard(const MapSizeGuard&) = delete;
    MapSizeGuard& operator=(const MapSizeGuard&) = delete;

   private:
    void Set(std::int64_t size) {
      sqlite3_exec(mDb, ("PRAGMA mmap_size=" + std::to_string(size)).c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3* mDb;
    std::int64_t mOld = 0;
  };

  // A returned row is accepted and dropped, since some statements yield one. The result is
  // SQLite's count for the latest INSERT, UPDATE or DELETE, so it means nothing after other
  // statements such as SAVEPOINT.
  long long Execute(const std::string& sql, const std::vector<Value>& params) override {
    sqlite3_stmt* stmt = Prepare(sql, params);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Throw(rc, stmt);
    sqlite3_reset(stmt);
    return sqlite3_changes64(mDb);
  }

  // Autocommit is off inside a transaction, so a connection on which one was left open counts as
  // unhealthy. The file itself is not read.
  bool Healthy() override { return mDb != nullptr && sqlite3_get_autocommit(mDb) != 0; }

  bool Checkpoint() override {
    int frames = 0, copied = 0;
    // PASSIVE copies what it can without waiting for readers or writers, so a busy result is
    // normal and not an error. The return value says whether the log held any frames, not whether
    // all were copied.
    int rc = sqlite3_wal_checkpoint_v2(mDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) throw DbError(Classify(rc), std::string("sqlite checkpoint: ") + sqlite3_errmsg(mDb));
    return frames > 0;
  }

 private:
  void Raw(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(mDb, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errstr(rc);
      sqlite3_free(err);
      throw DbError(Classify(rc), std::string("sqlite: ") + msg);
    }
  }

  static DbError::Kind Classify(int rc) {
    // Must be tested on the full code. The low byte of both is 19, plain SQLITE_CONSTRAINT, which
    // would no longer tell them from a foreign key or NOT NULL failure.
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) return DbError::Kind::UniqueViolation;
    // The low byte is the primary code: 778, a failed write, gives 10, SQLITE_IOERR.
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
        primary == SQLITE_CANTOPEN) {
      return DbError::Kind::Unavailable;
    }
    return DbError::Kind::Other;
  }

  [[noreturn]] void Throw(int rc, sqlite3_stmt* stmt) {
    // Copied before the reset, as further SQLite calls on the connection may replace the message.
    std::string msg = sqlite3_errmsg(mDb);
    sqlite3_reset(stmt);
    throw DbError(Classify(rc), "sqlite: " + msg);
  }

  sqlite3_stmt* Prepare(const std::string& sql, const std::vector<Value>& params) {
    // A reference into the map, so preparing fills the cache entry directly. On failure the entry
    // is erased, and the cache keeps no text that never compiled.
    sqlite3_stmt*& stmt = mStatements[sql];
    if (!stmt) {
      int rc = sqlite3_prepare_v3(mDb, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                  nullptr);
      if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(mDb);
        mStatements.erase(sql);
        throw DbError(Classify(rc), "sqlite prepare: " + msg);
      }
    }
    // Cached statements keep their old bindings, so they are cleared. Binding also requires a
    // statement that has been reset, which is why Query, Execute and Throw reset after use.
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1, so params[0] binds to the first placeholder.
      int idx = static_cast<int>(i) + 1;
      const Value& v = params[i];
      int rc = SQLITE_OK;
      if (IsNull(v)) {
        rc = sqlite3_bind_null(stmt, idx);
      } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
        rc = sqlite3_bind_int64(stmt, idx, *n);
      } else if (const auto* b = std::get_if<bool>(&v)) {
        rc = sqlite3_bind_int64(stmt, idx, *b ? 1 : 0);
      } else {
        const auto& s = std::get<std::string>(v);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the cached statement outlives the
        // caller's parameters.
        rc = sqlite3_bind_text64(stmt, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
      if (rc != SQLITE_OK) Throw(rc, stmt);
    }
    return stmt;
  }

  sqlite3* mDb = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> mStatements;
};

}  // namespace

// SQLite has no boolean or date type of its own, so both are stored as integers, matching how
// Prepare binds them and Query reads them back.
std::string SqliteDatabase::SqlType(ColumnType type) const {
  switch (type) {
    case ColumnType::Int:
    case ColumnType::Bool:
    case ColumnType::Date: return "INTEGER";
    case ColumnType::String: return "TEXT";
  }
  return "TEXT";
}

// Each call returns a new connection with its own statement cache, owned by the caller.
std::unique_ptr<DbConnection> SqliteDatabase::Connect() { return std::make_unique<SqliteConnection>(mPath); }

}  // namespace cmstore
