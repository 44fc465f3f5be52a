#include "Database.h"

#include "PostgresDatabase.h"
#include "SqliteDatabase.h"

namespace cmstore {

std::unique_ptr<Database> Database::Open(const std::string& target) {
  if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0) {
    return std::make_unique<PostgresDatabase>(target);
  }
  return std::make_unique<SqliteDatabase>(target);
}

}  // namespace cmstore
