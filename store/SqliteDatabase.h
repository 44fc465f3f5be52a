#pragma once
// SQLite backend: one file in WAL mode with synchronous=FULL, so a commit that returned is on disk.

#include <string>

#include "Database.h"

namespace cmstore {

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(std::string path) : mPath(std::move(path)) {}

  const char* Backend() const override { return "sqlite"; }
  std::string Param(int n) const override { return "?" + std::to_string(n); }
  std::string SqlType(ColumnType type) const override;
  const char* ForUpdate() const override { return ""; }
  std::unique_ptr<DbConnection> Connect() override;

 private:
  std::string mPath;
};

}  // namespace cmstore
