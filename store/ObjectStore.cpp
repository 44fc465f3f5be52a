#include "ObjectStore.h"

#include <cstring>

#include "ApiError.h"
#include "Dates.h"
#include "Signer.h"

namespace cmstore {

using nlohmann::json;

namespace {

// Identifiers reach SQL only after Schema::IsIdentifier; quoting keeps reserved words usable.
std::string Quote(const std::string& identifier) { return "\"" + identifier + "\""; }

void InsertOrReplay(DbConnection& conn, const std::string& sql, const std::vector<Value>& params) {
  try {
    conn.Execute(sql, params);
  } catch (const DbError& e) {
    if (e.GetKind() == DbError::Kind::UniqueViolation) {
      throw ApiError(401, "replayed_nonce", "this nonce was already used");
    }
    throw;
  }
}

}  // namespace

ObjectStore::ObjectStore(Database& db, const Schema& schema) : mDb(db), mSchema(schema), mPool(db) {}

std::string ObjectStore::Table(const ClassDef& cls) const { return Quote("c_" + cls.name); }

void ObjectStore::Migrate() {
  auto conn = mPool.Acquire();
  conn->Begin(true);
  if (std::strcmp(mDb.Backend(), "postgresql") == 0) {
    // Serialises the CREATE ... IF NOT EXISTS of processes that start together.
    conn->Query("SELECT pg_advisory_xact_lock(7242001)", {}, {ColumnType::String});
  }
  const std::string text = mDb.SqlType(ColumnType::String);
  const std::string bigint = mDb.SqlType(ColumnType::Date);
  conn->Execute("CREATE TABLE IF NOT EXISTS \"_installations\" (\"installationId\" " + text +
                    " PRIMARY KEY, \"createDate\" " + bigint + " NOT NULL)",
                {});
  conn->Execute("CREATE TABLE IF NOT EXISTS \"_nonces\" (\"nonceKey\" " + text + " PRIMARY KEY, \"ts\" " + bigint +
                    " NOT NULL)",
                {});
  conn->Execute("CREATE INDEX IF NOT EXISTS \"_nonces_ts\" ON \"_nonces\" (\"ts\")", {});
  for (const auto& cls : mSchema.Classes()) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + Table(cls) + " (\"objectId\" " + text +
                      " PRIMARY KEY, \"_owner\" " + text + " NOT NULL, \"createDate\" " + bigint +
                      " NOT NULL, \"updateDate\" " + bigint + " NOT NULL";
    for (const auto& col : cls.columns) {
      if (col.system) continue;
      sql += ", " + Quote(col.name) + " " + mDb.SqlType(col.type);
    }
    sql += ")";
    conn->Execute(sql, {});
    for (const auto& index : cls.indexes) {
      std::string keys, signature;
      for (const auto& k : index) {
        if (!keys.empty()) keys += ", ";
        keys += Quote(k.column) + (k.desc ? " DESC" : " ASC");
        signature += (k.desc ? "-" : "+") + k.column;
      }
      std::string name = "i_" + cls.name.substr(0, 40) + "_" + Signer::Sha256Hex(signature).substr(0, 12);
      conn->Execute("CREATE INDEX IF NOT EXISTS " + Quote(name) + " ON " + Table(cls) + " (" + keys + ")", {});
    }
  }
  conn->Commit();
}

void ObjectStore::InsertNonce(DbConnection& conn, const std::string& nonceKey, std::int64_t now) {
  InsertOrReplay(conn, "INSERT INTO \"_nonces\" (\"nonceKey\", \"ts\") VALUES (" + mDb.Param(1) + ", " + mDb.Param(2) + ")",
                 {nonceKey, now});
}

void ObjectStore::RegisterInstallation(const std::string& installationId, const std::string& nonceKey) {
  auto conn = mPool.Acquire();
  std::int64_t now = Dates::NowMicros();
  conn->Begin(true);
  InsertNonce(*conn, nonceKey, now);
  conn->Execute("INSERT INTO \"_installations\" (\"installationId\", \"createDate\") VALUES (" + mDb.Param(1) + ", " +
                    mDb.Param(2) + ")",
                {installationId, now});
  conn->Commit();
}

bool ObjectStore::InstallationExists(const std::string& installationId) {
  auto conn = mPool.Acquire();
  auto rows = conn->Query("SELECT 1 FROM \"_installations\" WHERE \"installationId\" = " + mDb.Param(1),
                          {installationId}, {ColumnType::Int});
  return !rows.empty();
}

std::vector<ColumnType> ObjectStore::RowTypes(const ClassDef& cls) const {
  std::vector<ColumnType> types;
  for (const auto& col : cls.columns) types.push_back(col.type);
  return types;
}

std::string ObjectStore::SelectList(const ClassDef& cls) const {
  std::string list;
  for (const auto& col : cls.columns) {
    if (!list.empty()) list += ", ";
    list += Quote(col.name);
  }
  return list;
}

json ObjectStore::RowToJson(const ClassDef& cls, const Row& row) const {
  json obj = json::object();
  for (size_t i = 0; i < cls.columns.size() && i < row.size(); ++i) {
    const ColumnDef& col = cls.columns[i];
    const Value& v = row[i];
    if (IsNull(v)) continue;  // an unset column is left out, so clients see it as missing
    switch (col.type) {
      case ColumnType::Int: obj[col.name] = std::get<std::int64_t>(v); break;
      case ColumnType::Bool: obj[col.name] = std::get<bool>(v); break;
      case ColumnType::String: obj[col.name] = std::get<std::string>(v); break;
      case ColumnType::Date: obj[col.name] = Dates::Format(std::get<std::int64_t>(v)); break;
    }
  }
  return obj;
}

ObjectStore::Written ObjectStore::Create(const ClassDef& cls, const std::string& owner, const WriteRequest& req,
                                         const std::string& nonceKey) {
  Written w;
  w.objectId = Signer::RandomAlnum(16);
  w.createDate = w.updateDate = Dates::NowMicros();
  std::string columns = "\"objectId\", \"_owner\", \"createDate\", \"updateDate\"";
  std::vector<Value> params{w.objectId, owner, w.createDate, w.updateDate};
  for (const auto& col : cls.columns) {
    if (col.system) continue;
    const Value* given = req.Get(col.name);
    columns += ", " + Quote(col.name);
    params.push_back(given ? *given : col.defaultValue);
  }
  std::string placeholders;
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) placeholders += ", ";
    placeholders += mDb.Param(static_cast<int>(i) + 1);
  }
  auto conn = mPool.Acquire();
  conn->Begin(true);
  InsertNonce(*conn, nonceKey, w.createDate);
  conn->Execute("INSERT INTO " + Table(cls) + " (" + columns + ") VALUES (" + placeholders + ")", params);
  conn->Commit();
  return w;
}

std::vector<std::string> ObjectStore::Import(const ClassDef& cls, const std::string& owner,
                                            const std::vector<WriteRequest>& rows) {
  std::string columns = "\"objectId\", \"_owner\", \"createDate\", \"updateDate\"";
  int n = 4;
  for (const auto& col : cls.columns) {
    if (col.system) continue;
    columns += ", " + Quote(col.name);
    ++n;
  }
  std::string placeholders;
  for (int i = 1; i <= n; ++i) placeholders += (i > 1 ? ", " : "") + mDb.Param(i);
  const std::string sql = "INSERT INTO " + Table(cls) + " (" + columns + ") VALUES (" + placeholders + ")";
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  auto conn = mPool.Acquire();
  conn->Begin(true);
  for (const auto& req : rows) {
    std::int64_t now = Dates::NowMicros();
    ids.push_back(Signer::RandomAlnum(16));
    std::vector<Value> params{ids.back(), owner, now, now};
    for (const auto& col : cls.columns) {
      if (col.system) continue;
      const Value* given = req.Get(col.name);
      params.push_back(given ? *given : col.defaultValue);
    }
    conn->Execute(sql, params);
  }
  conn->Commit();
  return ids;
}

ObjectStore::Written ObjectStore::Update(const ClassDef& cls, const std::string& objectId, const std::string& owner,
                                         const WriteRequest& req, const std::string& nonceKey) {
  Written w;
  w.objectId = objectId;
  w.updateDate = Dates::NowMicros();
  auto conn = mPool.Acquire();
  conn->Begin(true);
  auto rows = conn->Query("SELECT \"_owner\", \"createDate\" FROM " + Table(cls) + " WHERE \"objectId\" = " +
                              mDb.Param(1) + mDb.ForUpdate(),
                          {objectId}, {ColumnType::String, ColumnType::Date});
  if (rows.empty()) throw ApiError(404, "not_found", "no such object");
  if (!owner.empty() && std::get<std::string>(rows[0][0]) != owner) {
    throw ApiError(403, "not_owner", "only the installation that created an object may change it");
  }
  w.createDate = std::get<std::int64_t>(rows[0][1]);
  InsertNonce(*conn, nonceKey, w.updateDate);
  std::string sets = "\"updateDate\" = " + mDb.Param(1);
  std::vector<Value> params{w.updateDate};
  for (const auto& [col, v] : req.values) {
    params.push_back(v);
    sets += ", " + Quote(col->name) + " = " + mDb.Param(static_cast<int>(params.size()));
  }
  params.push_back(objectId);
  conn->Execute("UPDATE " + Table(cls) + " SET " + sets + " WHERE \"objectId\" = " +
                    mDb.Param(static_cast<int>(params.size())),
                params);
  conn->Commit();
  return w;
}

void ObjectStore::Delete(const ClassDef& cls, const std::string& objectId, const std::string& nonceKey) {
  auto conn = mPool.Acquire();
  conn->Begin(true);
  InsertNonce(*conn, nonceKey, Dates::NowMicros());
  long long n = conn->Execute("DELETE FROM " + Table(cls) + " WHERE \"objectId\" = " + mDb.Param(1), {objectId});
  if (n == 0) throw ApiError(404, "not_found", "no such object");
  conn->Commit();
}

std::optional<json> ObjectStore::Find(const ClassDef& cls, const std::string& objectId) {
  auto conn = mPool.Acquire();
  auto rows = conn->Query("SELECT " + SelectList(cls) + " FROM " + Table(cls) + " WHERE \"objectId\" = " + mDb.Param(1),
                          {objectId}, RowTypes(cls));
  if (rows.empty()) return std::nullopt;
  return RowToJson(cls, rows[0]);
}

std::string ObjectStore::WhereClause(const QueryRequest& q, std::vector<Value>& params) const {
  std::string where;
  for (const auto& c : q.where) {
    where += where.empty() ? " WHERE " : " AND ";
    params.push_back(c.value);
    const char* op = c.op == CompareOp::Eq ? " = " : c.op == CompareOp::Gt ? " > " : " <= ";
    where += Quote(c.column->name) + op + mDb.Param(static_cast<int>(params.size()));
  }
  return where;
}

json ObjectStore::Query(const ClassDef& cls, const QueryRequest& q) {
  std::vector<Value> params;
  std::string sql = "SELECT " + SelectList(cls) + " FROM " + Table(cls) + WhereClause(q, params);
  // objectId closes every order so that equal rows always come back in the same order.
  std::string order;
  bool lastDesc = false;
  for (const auto& k : q.order) {
    if (k.column->name == "objectId") continue;
    order += (order.empty() ? " ORDER BY " : ", ") + Quote(k.column->name) + (k.desc ? " DESC" : " ASC");
    lastDesc = k.desc;
  }
  for (const auto& k : q.order) {
    if (k.column->name == "objectId") lastDesc = k.desc;
  }
  order += (order.empty() ? " ORDER BY " : ", ") + std::string("\"objectId\"") + (lastDesc ? " DESC" : " ASC");
  sql += order;
  params.push_back(static_cast<std::int64_t>(q.limit));
  sql += " LIMIT " + mDb.Param(static_cast<int>(params.size()));
  params.push_back(q.skip);
  sql += " OFFSET " + mDb.Param(static_cast<int>(params.size()));

  auto conn = mPool.Acquire();
  auto rows = conn->Query(sql, params, RowTypes(cls));
  json results = json::array();
  for (const auto& row : rows) results.push_back(RowToJson(cls, row));
  return results;
}

std::int64_t ObjectStore::Count(const ClassDef& cls, const QueryRequest& q) {
  std::vector<Value> params;
  std::string sql = "SELECT COUNT(*) FROM " + Table(cls) + WhereClause(q, params);
  auto conn = mPool.Acquire();
  auto rows = conn->Query(sql, params, {ColumnType::Int});
  return rows.empty() ? 0 : std::get<std::int64_t>(rows[0][0]);
}

void ObjectStore::PurgeNonces(std::int64_t olderThanMicros) {
  auto conn = mPool.Acquire();
  conn->Execute("DELETE FROM \"_nonces\" WHERE \"ts\" < " + mDb.Param(1), {olderThanMicros});
}

bool ObjectStore::Healthy() {
  try {
    auto conn = mPool.Acquire();
    conn->Query("SELECT 1", {}, {ColumnType::Int});
    return true;
  } catch (const DbError&) {
    return false;
  }
}

}  // namespace cmstore
