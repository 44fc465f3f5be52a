#pragma once
// The two SQL backends behind one small interface. SQL text is built only from schema
// identifiers and fixed words; every value travels as a bound parameter.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Schema.h"
#include "Value.h"

namespace cmstore {

class DbError : public std::runtime_error {
 public:
  // Conflict: the database gave up one transaction to break a deadlock or a serialization
  // conflict; the same work may succeed when run again.
  enum class Kind { Unavailable, UniqueViolation, Conflict, Other };
  DbError(Kind kind, const std::string& what) : std::runtime_error(what), mKind(kind) {}
  Kind GetKind() const { return mKind; }

 private:
  Kind mKind;
};

using Row = std::vector<Value>;

// One column of a scanned row, valid only inside the callback: number for int, date and bool
// (0 or 1) columns, text for string columns.
struct DbCell {
  bool null = true;
  std::int64_t number = 0;
  std::string_view text;
};

class DbConnection {
 public:
  virtual ~DbConnection() = default;
  // A write transaction takes the write lock up front so that concurrent writers queue
  // instead of failing on a lock upgrade.
  virtual void Begin(bool write) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Inside a write transaction: statements after Savepoint are undone by RollbackToSavepoint
  // without the earlier ones; ReleaseSavepoint keeps them. One level, fixed name.
  virtual void Savepoint() = 0;
  virtual void RollbackToSavepoint() = 0;
  virtual void ReleaseSavepoint() = 0;
  // resultTypes says how to read each result column.
  virtual std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params,
                                 const std::vector<ColumnType>& resultTypes) = 0;
  // Streams every row of a parameterless SELECT to each(cells), all from one snapshot and
  // without holding the whole result: for reading a large table once. Call it outside a
  // transaction.
  virtual void Scan(const std::string& sql, const std::vector<ColumnType>& resultTypes,
                    const std::function<void(const DbCell*)>& each) = 0;
  // Returns the number of rows changed.
  virtual long long Execute(const std::string& sql, const std::vector<Value>& params) = 0;
  virtual bool Healthy() = 0;
  // Copies what the write-ahead log holds into the database without blocking writers, where
  // the backend has such a log under the store's control (SQLite); false if nothing to do.
  virtual bool Checkpoint() { return false; }
};

// Notifications of other processes' commits (PostgreSQL LISTEN), on a connection of its own.
class ChangeListener {
 public:
  virtual ~ChangeListener() = default;
  // Waits up to timeoutMs for notifications and appends their payloads. Throws DbError
  // when the connection is lost: notifications may then have been missed.
  virtual void Wait(int timeoutMs, std::vector<std::string>& payloads) = 0;
};

class Database {
 public:
  virtual ~Database() = default;

  // "sqlite" or "postgresql"
  virtual const char* Backend() const = 0;
  // Placeholder for the n-th parameter (1-based).
  virtual std::string Param(int n) const = 0;
  virtual std::string SqlType(ColumnType type) const = 0;
  // Row lock for a read inside a write transaction ("" where the whole database is locked).
  virtual const char* ForUpdate() const = 0;
  virtual std::unique_ptr<DbConnection> Connect() = 0;
  // Listens on a channel; nullptr where the backend has no notifications (SQLite: one process).
  virtual std::unique_ptr<ChangeListener> Listen(const std::string& channel) { (void)channel; return nullptr; }
  // SQL that notifies the channel with the payload bound as parameter n, sent when the
  // transaction commits; "" where there is none.
  virtual std::string NotifySql(const std::string& channel, int n) const { (void)channel; (void)n; return ""; }

  // Opens the backend named by a setting: a postgresql:// or postgres:// URL, or a file path.
  static std::unique_ptr<Database> Open(const std::string& target);
};

}  // namespace cmstore
