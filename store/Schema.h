#pragma once
// The classes the store serves, their typed columns and their indexes, read from a schema file.
// Every identifier that ever reaches SQL text comes from here and has passed IsIdentifier.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Value.h"

namespace cmstore {

enum class ColumnType { Int, Bool, String, Date };

const char* ColumnTypeName(ColumnType type);

struct ColumnDef {
  std::string name;
  ColumnType type = ColumnType::Int;
  int maxLength = 256;     // strings: code points
  bool system = false;     // objectId, createDate, updateDate: kept by the store, read-only
  bool moderated = false;  // changed only with the master key
  Value defaultValue;      // what a create stores when the body leaves the column out
};

struct IndexKey {
  std::string column;
  bool desc = false;
};

// An in-memory rank index: rows with filterColumn = filterValue, ordered by the numeric keys and
// then objectId, all descending, partitioned by levelColumn (queried with "<= L").
struct RankIndexDef {
  std::vector<std::string> keys;  // 1..3 int or date columns
  std::string filterColumn;       // a bool column
  bool filterValue = false;
  std::string levelColumn;        // an int column
};

struct ClassDef {
  std::string name;
  std::vector<ColumnDef> columns;  // system columns first
  std::vector<std::vector<IndexKey>> indexes;
  std::optional<RankIndexDef> rankIndex;

  const ColumnDef* Find(std::string_view column) const;
};

class Schema {
 public:
  // Throws std::runtime_error with a readable reason for a bad schema.
  static Schema Parse(const std::string& text);

  const ClassDef* FindClass(std::string_view name) const;
  const std::vector<ClassDef>& Classes() const { return mClasses; }

  // [A-Za-z][A-Za-z0-9_]{0,63}
  static bool IsIdentifier(std::string_view name);

 private:
  std::vector<ClassDef> mClasses;
};

}  // namespace cmstore
