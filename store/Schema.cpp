/*
 * Reads the schema JSON into class definitions and stops at the first problem with an exception,
 * so a returned Schema has passed every check here. Schema::Parse builds one class at a time:
 * system columns, then declared columns, then indexes, then the rank index. That order matters
 * because indexes and the rank index look up their columns in the class built so far. The lookups
 * return pointers into the stored vectors, which stay good only while those vectors are unchanged.
 */
#include "Schema.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace cmstore {

using nlohmann::json;

const char* ColumnTypeName(ColumnType type) {
  switch (type) {
    case ColumnType::Int: return "int";
    case ColumnType::Bool: return "bool";
    case ColumnType::String: return "string";
    case ColumnType::Date: return "date";
  }
  return "?";
}

// The match is exact and case-sensitive, and null means no such column. While a class is still
// being parsed, adding a column can move the vector's storage and invalidate an earlier result.
const ColumnDef* ClassDef::Find(std::string_view column) const {
  for (const auto& c : columns) {
    if (c.name == column) return &c;
  }
  return nullptr;
}

bool Schema::IsIdentifier(std::string_view name) {
  // The empty test must come first, since name[0] is read below. A name of 64 characters passes
  // and one of 65 does not.
  if (name.empty() || name.size() > 64) return false;
  // Explicit ASCII ranges keep the result independent of the locale, and bytes of non-ASCII
  // letters fail. "a_1" passes, while "_a" and "1a" fail on their first character.
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!alpha(name[0])) return false;
  for (char c : name) {
    if (!alpha(c) && !digit(c) && c != '_') return false;
  }
  return true;
}

const ClassDef* Schema::FindClass(std::string_view name) const {
  for (const auto& c : mClasses) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

namespace {

// Must not exceed RankIndex::kMaxKeys, because the index stores its keys in arrays of that fixed
// size.
constexpr size_t RankIndexDefMaxKeys = 3;

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error("schema: " + why); }

ColumnType ParseType(const std::string& s, const std::string& column) {
  if (s == "int") return ColumnType::Int;
  if (s == "bool") return ColumnType::Bool;
  if (s == "string") return ColumnType::String;
  if (s == "date") return ColumnType::Date;
  Fail("column " + column + " has unknown type " + s);
}

// A null default gives an empty Value for every type. A mismatch breaks out of the switch to the
// shared failure below, and a date column can have no default but null.
Value ParseDefault(const json& j, const ColumnDef& col) {
  if (j.is_null()) return {};
  switch (col.type) {
    case ColumnType::Int:
      if (!j.is_number_integer()) break;
      return j.get<std::int64_t>();
    case ColumnType::Bool:
      if (!j.is_boolean()) break;
      return j.get<bool>();
    case ColumnType::String:
      if (!j.is_string()) break;
      return j.get<std::string>();
    case ColumnType::Date: break;
  }
  Fail("default of " + col.name + " does not match its type");
}

// Needs the columns of cls to be complete, since order, filter and partition are all resolved
// against them. For order ["-score","-updateDate","-objectId"] the resulting keys are score and
// updateDate, without sign and without objectId.
RankIndexDef ParseRankIndex(const json& j, const ClassDef& cls) {
  const std::string where = "rankIndex of " + cls.name;
  if (!j.is_object()) Fail(where + " must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Unknown keys are refused, so a misspelt setting fails at load instead of being ignored.
    if (it.key() != "order" && it.key() != "filter" && it.key() != "partition") Fail(where + " has unknown key " + it.key());
  }
  RankIndexDef def;
  if (!j.contains("order") || !j["order"].is_array()) Fail(where + " needs an order");
  const auto& order = j["order"];
  // objectId closes the order so that it is total; every key runs descending.
  if (order.size() < 2 || order.size() > RankIndexDefMaxKeys + 1 || order.back() != "-objectId") {
    Fail(where + ": order is 1..3 descending int or date columns, then \"-objectId\"");
  }
  // Stops one short of the end, because the last element is the objectId already checked above.
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    if (!order[i].is_string()) Fail(where + ": order keys are column names");
    std::string k = order[i].get<std::string>();
    if (k.size() < 2 || k[0] != '-') Fail(where + ": order key " + k + " must be descending");
    k.erase(0, 1);
    const ColumnDef* col = cls.Find(k);
    if (!col || (col->type != ColumnType::Int && col->type != ColumnType::Date)) {
      Fail(where + ": order key " + k + " must be an int or date column");
    }
    for (const auto& earlier : def.keys) {
      if (earlier == k) Fail(where + " names " + k + " twice");
    }
    def.keys.push_back(k);
  }
  if (!j.contains("filter") || !j["filter"].is_object() || j["filter"].size() != 1) {
    Fail(where + " needs a filter of one bool column");
  }
  // The size was checked to be 1, so begin() is the whole filter: {"visible":true} gives column
  // visible and value true.
  def.filterColumn = j["filter"].begin().key();
  const ColumnDef* filter = cls.Find(def.filterColumn);
  if (!filter || filter->type != ColumnType::Bool || !j["filter"].begin().value().is_boolean()) {
    Fail(where + ": the filter is one bool column and its value");
  }
  def.filterValue = j["filter"].begin().value().get<bool>();
  if (!j.contains("partition") || !j["partition"].is_string()) Fail(where + " needs a partition column");
  def.levelColumn = j["partition"].get<std::string>();
  const ColumnDef* level = cls.Find(def.levelColumn);
  if (!level || level->type != ColumnType::Int) Fail(where + ": the partition must be an int column");
  return def;
}

}  // namespace

Schema Schema::Parse(const std::string& text) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    Fail(std::string("not JSON: ") + e.what());
  }
  if (!root.is_object() || !root.contains("classes") || !root["classes"].is_array()) {
    Fail("expected {\"classes\":[...]}");
  }
  Schema schema;
  for (const auto& jc : root["classes"]) {
    ClassDef cls;
    if (!jc.is_object() || !jc.contains("name") || !jc["name"].is_string()) Fail("class without a name");
    cls.name = jc["name"].get<std::string>();
    if (!IsIdentifier(cls.name)) Fail("bad class name " + cls.name);
    // cls joins mClasses only at the end of the loop body, so this finds earlier classes and not
    // itself.
    if (schema.FindClass(cls.name)) Fail("class " + cls.name + " declared twice");

    // Added before the declared columns, so a declaration reusing one of these names is noticed
    // below, and indexes can name them too. The initializers follow ColumnDef's field order: the
    // first flag is system, the second moderated.
    cls.columns.push_back({"objectId", ColumnType::String, 16, true, false, {}});
    cls.columns.push_back({"createDate", ColumnType::Date, 0, true, false, {}});
    cls.columns.push_back({"updateDate", ColumnType::Date, 0, true, false, {}});

    if (!jc.contains("columns") || !jc["columns"].is_array()) Fail("class " + cls.name + " has no columns");
    for (const auto& jcol : jc["columns"]) {
      if (!jcol.is_object() || !jcol.contains("name") || !jcol["name"].is_string() || !jcol.contains("type") ||
          !jcol["type"].is_string()) {
        Fail("column of " + cls.name + " needs a name and a type");
      }
      ColumnDef col;
      col.name = jcol["name"].get<std::string>();
      if (!IsIdentifier(col.name)) Fail("bad column name " + col.name);
      col.type = ParseType(jcol["type"].get<std::string>(), col.name);
      if (const ColumnDef* existing = cls.Find(col.name)) {
        // The system columns may be listed to document them, with their own type.
        if (existing->system && existing->type == col.type) continue;
        Fail("column " + col.name + " declared twice");
      }
      // Has to follow the lookup above, or listing createDate with its own type would be refused
      // here.
      if (col.type == ColumnType::Date) Fail("date columns other than createDate/updateDate are not supported");
      if (jcol.contains("maxLength")) {
        if (!jcol["maxLength"].is_number_unsigned() || jcol["maxLength"].get<int>() < 1 ||
            jcol["maxLength"].get<int>() > 4096) {
          Fail("maxLength of " + col.name + " must be 1..4096");
        }
        col.maxLength = jcol["maxLength"].get<int>();
      }
      col.moderated = jcol.value("moderated", false);
      // Runs after the type is set, because ParseDefault chooses its check by col.type. Without
      // this key the default stays an empty Value.
      if (jcol.contains("default")) col.defaultValue = ParseDefault(jcol["default"], col);
      cls.columns.push_back(std::move(col));
    }
    if (jc.contains("indexes")) {
      if (!jc["indexes"].is_array()) Fail("indexes of " + cls.name + " must be a list");
      for (const auto& ji : jc["indexes"]) {
        if (!ji.is_array() || ji.empty() || ji.size() > 8) Fail("an index is a list of 1..8 columns");
        std::vector<IndexKey> keys;
        std::set<std::string> seen;
        for (const auto& jk : ji) {
          if (!jk.is_string()) Fail("index key must be a column name");
          std::string k = jk.get<std::string>();
          IndexKey key;
          // "-score" is stored as column score with desc set, and a name without the sign sorts
          // ascending. The sign is removed before the lookup and the duplicate test, so both see
          // the plain name.
          if (!k.empty() && k[0] == '-') {
            key.desc = true;
            k.erase(0, 1);
          }
          if (!cls.Find(k)) Fail("index of " + cls.name + " names unknown column " + k);
          if (!seen.insert(k).second) Fail("index names " + k + " twice");
          key.column = k;
          keys.push_back(key);
        }
        cls.indexes.push_back(std::move(keys));
      }
    }
    // Comes after the column loop so that every declared column can be found, wherever rankIndex
    // stands in the JSON.
    if (jc.contains("rankIndex")) cls.rankIndex = ParseRankIndex(jc["rankIndex"], cls);
    schema.mClasses.push_back(std::move(cls));
  }
  // An empty classes list is well-formed and skips the loop, so it is refused here.
  if (schema.mClasses.empty()) Fail("no classes");
  return schema;
}

}  // namespace cmstore
