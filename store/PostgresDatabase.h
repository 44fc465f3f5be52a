#pragma once
// PostgreSQL backend over libpq. Several store processes may share one database: nothing
// here keeps state that another process could invalidate.

#include <string>

#include "Database.h"

namespace cmstore {

class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(std::string url) : mUrl(std::move(url)) {}

  const char* Backend() const override { return "postgresql"; }
  std::string Param(int n) const override { return "$" + std::to_string(n); }
  std::string SqlType(ColumnType type) const override;
  const char* ForUpdate() const override { return " FOR UPDATE"; }
  std::unique_ptr<DbConnection> Connect() override;
  std::unique_ptr<ChangeListener> Listen(const std::string& channel) override;
  std::string NotifySql(const std::string& channel, int n) const override;

 private:
  std::string mUrl;
};

}  // namespace cmstore
