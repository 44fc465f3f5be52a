/*
 * Keeps objects in SQL, one table per schema class, with an in-memory ranking beside the tables of
 * classes that declare one. A client write runs as a job in a transaction that also stores its
 * nonce; once it has returned, the row is read back from the database into the index. Other
 * processes learn of the write through a notification, which a listener thread turns into the same
 * read-back. Queries whose shape fits the index are answered from it, the rest from SQL, as is
 * everything while an index is stale or being rebuilt. Migrate has to run before
 * EnableRankIndexes, which fills the index map that later calls read without a lock.
 */
#include "ObjectStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "ApiError.h"
#include "Dates.h"
#include "Logger.h"
#include "Signer.h"

namespace cmstore {

using nlohmann::json;

namespace {

// Identifiers reach SQL only after Schema::IsIdentifier; quoting keeps reserved words usable.
std::string Quote(const std::string& identifier) { return "\"" + identifier + "\""; }

// Leaves the decision to the table's primary key instead of looking the nonce up first, so two
// requests with the same nonce cannot both get through. Other database errors pass on unchanged.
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

namespace {
// NotifyWrite and both Listen calls have to use the same channel name, or changes never reach the
// other processes.
const std::string kRankChannel = "cm_rank";
}

// The random token marks this instance's notifications, so that ListenLoop can drop its own and
// act on those of other processes.
ObjectStore::ObjectStore(Database& db, const Schema& schema, size_t connections)
    : mDb(db), mSchema(schema), mPool(db, connections), mProcessToken(Signer::RandomAlnum(12)) {
  // SQLite has a single writer; PostgreSQL overlaps the statements of some batches with the
  // sync of another.
  const size_t writers = std::strcmp(mDb.Backend(), "sqlite") == 0 ? 1 : kPostgresWriters;
  // The group receives jobs without their class, so its callback cannot tell which index is
  // affected and marks them all.
  mGroup = std::make_unique<GroupCommit>(mDb, [this] { MarkAllRanksStale(); }, writers);
}

// The same id maps to the same mutex, which puts refreshes of one object in sequence. Two ids may
// share a stripe; that costs only some waiting.
std::mutex& ObjectStore::RankLocks::Row(const std::string& objectId) {
  return stripes[std::hash<std::string>{}(objectId) % kStripes];
}

// Holding all stripes shuts out the refresh of any single row, which is what a rebuild needs.
void ObjectStore::RankLocks::lock() {
  for (auto& m : stripes) m.lock();  // always in the same order: two rebuilds cannot deadlock
}

void ObjectStore::RankLocks::unlock() {
  for (auto it = stripes.rbegin(); it != stripes.rend(); ++it) it->unlock();
}

// Walks mRanks without a lock, so the map must not gain entries while writes are running.
void ObjectStore::MarkAllRanksStale() {
  for (auto& [cls, index] : mRanks) index->MarkStale();
}

// A job gets the connection of an open transaction and refuses the write by throwing. Callers
// capture locals by reference and read results such as dates afterwards, so this must not return
// before the job has finished. cls is null for writes that touch no class table.
void ObjectStore::Write(const ClassDef* cls, const std::function<void(DbConnection&)>& job) {
  if (mGroup) {
    mGroup->Run(job);
    return;
  }
  auto conn = mPool.Acquire();
  conn->Begin(true);
  job(*conn);
  try {
    conn->Commit();
  } catch (...) {
    // A failed commit may still have reached the database; only a rebuild knows.
    if (RankIndex* index = cls ? RankFor(*cls) : nullptr) index->MarkStale();
    throw;
  }
}

ObjectStore::~ObjectStore() {
  // Set before the join, because ListenLoop ends only when it sees the flag. Its waits are short
  // for that reason. Without a listener thread, joinable is false and nothing is waited for.
  mStopListening = true;
  if (mListener.joinable()) mListener.join();
}

// Must be given the connection of the write's own transaction, otherwise the message could go out
// for a change that never commits. Classes without a rank index send nothing, nor does a backend
// whose NotifySql is empty.
void ObjectStore::NotifyWrite(DbConnection& conn, const ClassDef& cls, const std::string& objectId) {
  if (!cls.rankIndex) return;
  const std::string sql = mDb.NotifySql(kRankChannel, 1);
  if (sql.empty()) return;
  // Delivered only if the transaction commits. Payload: process token, class, objectId.
  conn.Query(sql, {mProcessToken + " " + cls.name + " " + objectId}, {ColumnType::String});
}

// Takes the lock anew for each index, so row refreshes can run between two rebuilds. An exception
// is left to ListenLoop, which then drops the listener and marks all indexes stale.
void ObjectStore::RebuildAll() {
  for (auto& [cls, index] : mRanks) {
    std::lock_guard guard(mRankRefresh);
    std::int64_t rows = RebuildRank(*cls, *index);
    Logger::Info("rank_index_built", {{"class", cls->name}, {"rows", rows}, {"visible", index->Size()}});
  }
}

// Body of the listener thread. It alternates between two states: without a listener it tries to
// connect and rebuilds; with one it waits for payloads and refreshes the rows they name. The
// listener passed in may be null when the first attempt failed.
void ObjectStore::ListenLoop(std::unique_ptr<ChangeListener> listener) {
  std::vector<std::string> payloads;
  while (!mStopListening) {
    if (!listener) {
      try {
        listener = mDb.Listen(kRankChannel);
        mListening = true;
        // Listening again before the rebuild: nothing written meanwhile is lost.
        RebuildAll();
        Logger::Info("rank_listen", {{"state", "resumed"}});
      } catch (const std::exception& e) {
        listener.reset();
        // Also tells MaintainRankIndexes to keep away: the rebuild belongs to this loop once it
        // listens again.
        mListening = false;
        for (auto& [cls, index] : mRanks) index->MarkStale();
        Logger::Error("rank_listen", {{"message", e.what()}});
        // A pause of one second in ten slices, so that the destructor is not held up for the whole
        // of it.
        for (int i = 0; i < 10 && !mStopListening; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
    }
    payloads.clear();
    try {
      listener->Wait(200, payloads);
    } catch (const std::exception& e) {
      // Writes of other processes may pass unseen until the rebuild after reconnecting.
      listener.reset();
      mListening = false;
      for (auto& [cls, index] : mRanks) index->MarkStale();
      Logger::Error("rank_listen", {{"message", e.what()}});
      continue;
    }
    for (const auto& p : payloads) {
      // For "tok Score x9", a is 3 and b is 9: the class is the 5 characters from position 4,
      // "Score", and the objectId is what follows position 9, "x9".
      auto a = p.find(' ');
      auto b = a == std::string::npos ? a : p.find(' ', a + 1);
      // Malformed payloads are skipped, and so are this process's own, since the writing call
      // refreshes the row itself.
      if (b == std::string::npos || p.compare(0, a, mProcessToken) == 0) continue;
      const ClassDef* cls = mSchema.FindClass(std::string_view(p).substr(a + 1, b - a - 1));
      // The payload names the row but carries no values. The current row is read, so late or
      // repeated notifications still end in the right state.
      if (cls) RefreshRank(*cls, p.substr(b + 1));
    }
  }
}

// The prefix keeps class tables apart from "_installations" and "_nonces", whatever a class is
// called.
std::string ObjectStore::Table(const ClassDef& cls) const { return Quote("c_" + cls.name); }

// Creates only what is missing, in one transaction. A table that exists is left as it stands, so a
// column added to the schema later does not appear in it through this call.
void ObjectStore::Migrate() {
  auto conn = mPool.Acquire();
  conn->Begin(true);
  // The advisory lock is held until the transaction ends. A second process waits here and then
  // finds the tables already made.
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
      // System columns belong to the fixed part of the statement above; naming one twice would
      // make it fail.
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
        // Column names with their direction identify the index: score descending, then level
        // ascending, gives "-score+level".
        signature += (k.desc ? "-" : "+") + k.column;
      }
      // At most 2 + 40 + 1 + 12 = 55 characters, under PostgreSQL's limit of 63 bytes, beyond
      // which names are cut and could collide. Changed keys give another hash and so a new index;
      // the old one is not dropped.
      std::string name = "i_" + cls.name.substr(0, 40) + "_" + Signer::Sha256Hex(signature).substr(0, 12);
      conn->Execute("CREATE INDEX IF NOT EXISTS " + Quote(name) + " ON " + Table(cls) + " (" + keys + ")", {});
    }
  }
  conn->Commit();
}

// Has to run on the transaction of the write it protects, so that nonce and change are committed
// together. now is in microseconds, the unit PurgeNonces compares with.
void ObjectStore::InsertNonce(DbConnection& conn, const std::string& nonceKey, std::int64_t now) {
  InsertOrReplay(conn, "INSERT INTO \"_nonces\" (\"nonceKey\", \"ts\") VALUES (" + mDb.Param(1) + ", " + mDb.Param(2) + ")",
                 {nonceKey, now});
}

void ObjectStore::RegisterInstallation(const std::string& installationId, const std::string& nonceKey) {
  const std::string sql = "INSERT INTO \"_installations\" (\"installationId\", \"createDate\") VALUES (" +
                          mDb.Param(1) + ", " + mDb.Param(2) + ")";
  // No class is passed because installations have no ranking. Only the nonce insert turns a
  // duplicate into replayed_nonce; a repeated installationId surfaces as the database's own error.
  Write(nullptr, [&](DbConnection& conn) {
    std::int64_t now = Dates::NowMicros();
    InsertNonce(conn, nonceKey, now);
    conn.Execute(sql, {installationId, now});
  });
}

bool ObjectStore::InstallationExists(const std::string& installationId) {
  auto conn = mPool.Acquire();
  auto rows = conn->Query("SELECT 1 FROM \"_installations\" WHERE \"installationId\" = " + mDb.Param(1),
                          {installationId}, {ColumnType::Int});
  return !rows.empty();
}

// RowTypes, SelectList and AppendRowJson all walk cls.columns in the same order and are matched by
// position alone. Filtering or reordering in one of them must be done in all three.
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

namespace {

// JSON string text; a byte that is not UTF-8 (only a database edited by hand holds one)
// becomes U+FFFD rather than an exception.
void AppendString(std::string& out, const std::string& s) {
  bool plain = true;
  // The loop variable is unsigned on purpose: with a signed char, bytes from 0x80 up would be
  // negative and the last comparison would never hold.
  for (unsigned char c : s) {
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += '"';
    out += s;
    out += '"';
  } else {
    out += json(s).dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace

// Written as text straight away: building a json object per row (a map node per column)
// and dumping it took a good part of a page's time.
void ObjectStore::AppendRowJson(std::string& out, const ClassDef& cls, const Row& row) const {
  // Rows must have been read with RowTypes of the same class, because std::get throws when the
  // value held is of another type.
  out += '{';
  // A flag rather than i > 0, since leading columns may be null: with the first unset and the
  // second, b, holding 5, the result is {"b":5} without a stray comma.
  bool first = true;
  for (size_t i = 0; i < cls.columns.size() && i < row.size(); ++i) {
    const ColumnDef& col = cls.columns[i];
    const Value& v = row[i];
    if (IsNull(v)) continue;  // an unset column is left out, so clients see it as missing
    if (!first) out += ',';
    first = false;
    out += '"';
    out += col.name;  // a schema identifier: nothing to escape
    out += "\":";
    switch (col.type) {
      case ColumnType::Int: out += std::to_string(std::get<std::int64_t>(v)); break;
      case ColumnType::Bool: out += std::get<bool>(v) ? "true" : "false"; break;
      case ColumnType::String: AppendString(out, std::get<std::string>(v)); break;
      case ColumnType::Date:
        out += '"';
        out += Dates::Format(std::get<std::int64_t>(v));
        out += '"';
        break;
    }
  }
  out += '}';
}

ObjectStore::Written ObjectStore::Create(const ClassDef& cls, const std::string& owner, const WriteRequest& req,
                                         const std::string& nonceKey) {
  Written w;
  w.objectId = Signer::RandomAlnum(16);
  w.createDate = w.updateDate = Dates::NowMicros();
  std::string columns = "\"objectId\", \"_owner\", \"createDate\", \"updateDate\"";
  // The first four values stand in the order of the column names above; the loop then extends both
  // lists in step, keeping names and parameters aligned.
  std::vector<Value> params{w.objectId, owner, w.createDate, w.updateDate};
  for (const auto& col : cls.columns) {
    if (col.system) continue;
    const Value* given = req.Get(col.name);
    columns += ", " + Quote(col.name);
    // A field missing from the request is stored as the column's default at creation, so changing
    // the default later does not alter existing rows.
    params.push_back(given ? *given : col.defaultValue);
  }
  std::string placeholders;
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) placeholders += ", ";
    placeholders += mDb.Param(static_cast<int>(i) + 1);
  }
  const std::string sql = "INSERT INTO " + Table(cls) + " (" + columns + ") VALUES (" + placeholders + ")";
  Write(&cls, [&](DbConnection& conn) {
    // The nonce goes first, so a replayed request is refused before the row is inserted.
    InsertNonce(conn, nonceKey, w.createDate);
    conn.Execute(sql, params);
    NotifyWrite(conn, cls, w.objectId);
  });
  // Only after Write has returned: the refresh reads through another pooled connection, which
  // would not see an uncommitted row.
  RefreshRank(cls, w.objectId);
  return w;
}

// Bulk load in a single transaction with no nonces. next fills one row per call and returns false
// at the end; if it throws, nothing is committed. Rows are collected in params and written a batch
// at a time.
std::int64_t ObjectStore::Import(const ClassDef& cls,
                                const std::function<bool(std::string& owner, WriteRequest& req)>& next,
                                const std::function<void(const std::string& objectId)>& written) {
  std::string columns = "\"objectId\", \"_owner\", \"createDate\", \"updateDate\"";
  std::vector<const ColumnDef*> given;
  for (const auto& col : cls.columns) {
    if (col.system) continue;
    columns += ", " + Quote(col.name);
    given.push_back(&col);
  }
  // Four fixed columns plus the class's own. With 6 own columns a row takes 10 parameters and the
  // cap of 500 rows applies, 5,000 parameters in all; with 96 it takes 100, and the batch shrinks
  // to 300 rows or 30,000 parameters.
  const int perRow = 4 + static_cast<int>(given.size());
  // A few hundred rows per statement; SQLite takes at most 32,766 parameters, PostgreSQL 65,535.
  const int batch = std::max(1, std::min(500, 30000 / perRow));
  auto insertSql = [&](int rowCount) {
    std::string sql = "INSERT INTO " + Table(cls) + " (" + columns + ") VALUES ";
    // Parameter numbers run on across rows: with 5 per row, the second row starts at 6.
    int p = 0;
    for (int r = 0; r < rowCount; ++r) {
      sql += r ? ", (" : "(";
      for (int i = 0; i < perRow; ++i) sql += (i ? ", " : "") + mDb.Param(++p);
      sql += ")";
    }
    return sql;
  };
  // Just two statement texts are used for the whole load, so both stay prepared.
  const std::string batchSql = insertSql(batch);
  const std::string oneSql = insertSql(1);

  std::vector<Value> params;
  params.reserve(static_cast<size_t>(batch * perRow));
  std::string owner;
  WriteRequest req;
  std::int64_t count = 0;
  auto conn = mPool.Acquire();
  // SQLite spills a transaction that outgrows its page cache into the write-ahead log, page by
  // page and again for every later change of a page: a bulk load gets a large cache for its
  // duration (pages are taken as needed, not up front).
  const bool sqlite = std::strcmp(mDb.Backend(), "sqlite") == 0;
  std::int64_t cacheSize = 0;
  if (sqlite) {
    auto rows = conn->Query("PRAGMA cache_size", {}, {ColumnType::Int});
    // SQLite reads a negative cache_size as KiB, so the value set below allows 2 GiB. -2000 is its
    // usual default, used here if the current size cannot be read.
    cacheSize = rows.empty() || IsNull(rows[0][0]) ? -2000 : std::get<std::int64_t>(rows[0][0]);
    conn->Execute("PRAGMA cache_size = -2097152", {});
  }
  // The setting belongs to the connection, which returns to the pool, so it has to be put back on
  // failure too. Being declared after conn, this object is destroyed first, while the connection
  // is still held.
  struct RestoreCache {
    DbConnection& conn;
    bool sqlite;
    std::int64_t size;
    ~RestoreCache() {
      // An exception leaving a destructor would end the process, so a failure to restore the size
      // is swallowed.
      try {
        if (sqlite) conn.Execute("PRAGMA cache_size = " + std::to_string(size), {});
      } catch (const DbError&) {
      }
    }
  } restore{*conn, sqlite, cacheSize};
  conn->Begin(true);
  auto flush = [&](bool last) {
    // Equality is enough, as whole rows are added and flush follows each one. With a batch of 500,
    // 1,203 rows make two full statements and 203 single ones; after exactly 1,000 rows the last
    // call finds params empty and does nothing.
    if (params.size() == static_cast<size_t>(batch * perRow)) {
      conn->Execute(batchSql, params);
    } else if (last && !params.empty()) {
      // The tail row by row: a statement for every possible tail size would pile up in the
      // connection's prepared-statement cache.
      std::vector<Value> one(static_cast<size_t>(perRow));
      for (size_t at = 0; at < params.size(); at += static_cast<size_t>(perRow)) {
        std::move(params.begin() + static_cast<std::ptrdiff_t>(at),
                  params.begin() + static_cast<std::ptrdiff_t>(at) + perRow, one.begin());
        conn->Execute(oneSql, one);
      }
    } else {
      return;
    }
    params.clear();
  };
  for (;;) {
    // Both objects are reused between rows. Without clearing, a field the next row leaves out
    // would keep the previous row's value.
    owner.clear();
    req.values.clear();
    if (!next(owner, req)) break;
    // The same id and dates as a create would give the row.
    std::string id = Signer::RandomAlnum(16);
    std::int64_t now = Dates::NowMicros();
    // Reported before the row is inserted, let alone committed: the ids count only if Import
    // returns normally.
    if (written) written(id);
    params.emplace_back(std::move(id));
    params.emplace_back(owner);
    params.emplace_back(now);
    params.emplace_back(now);
    for (const ColumnDef* col : given) {
      const Value* v = req.Get(col->name);
      params.push_back(v ? *v : col->defaultValue);
    }
    ++count;
    flush(false);
  }
  flush(true);
  CommitWrite(*conn, cls);
  // One rebuild replaces a read-back per imported row. It comes after the commit because the scan
  // uses its own connection.
  if (RankIndex* index = RankFor(cls)) {
    std::lock_guard guard(mRankRefresh);
    RebuildRank(cls, *index);
  }
  return count;
}

std::vector<std::string> ObjectStore::Import(const ClassDef& cls, const std::string& owner,
                                            const std::vector<WriteRequest>& rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  size_t at = 0;
  // next and written are called in turn for each row, so the ids come back in the order of the
  // input, and an empty input gives an empty list.
  Import(
      cls,
      [&](std::string& rowOwner, WriteRequest& req) {
        if (at == rows.size()) return false;
        rowOwner = owner;
        req = rows[at++];
        return true;
      },
      [&](const std::string& id) { ids.push_back(id); });
  return ids;
}

// An empty owner skips the ownership check; otherwise it must equal the stored _owner. The stored
// createDate is returned with the new updateDate.
ObjectStore::Written ObjectStore::Update(const ClassDef& cls, const std::string& objectId, const std::string& owner,
                                         const WriteRequest& req, const std::string& nonceKey) {
  Written w;
  w.objectId = objectId;
  const std::string select = "SELECT \"_owner\", \"createDate\" FROM " + Table(cls) + " WHERE \"objectId\" = " +
                             mDb.Param(1) + mDb.ForUpdate();
  std::string sets = "\"updateDate\" = " + mDb.Param(1);
  // Slot 0 is held for updateDate, which is known only inside the transaction. With two changed
  // fields the parameters are 1 for updateDate, 2 and 3 for the fields and 4 for the objectId.
  std::vector<Value> params{std::int64_t{0}};
  for (const auto& [col, v] : req.values) {
    params.push_back(v);
    sets += ", " + Quote(col->name) + " = " + mDb.Param(static_cast<int>(params.size()));
  }
  params.push_back(objectId);
  const std::string update = "UPDATE " + Table(cls) + " SET " + sets + " WHERE \"objectId\" = " +
                             mDb.Param(static_cast<int>(params.size()));
  Write(&cls, [&](DbConnection& conn) {
    // Taken inside the transaction, so updateDate follows the order of the commits.
    w.updateDate = Dates::NowMicros();
    auto rows = conn.Query(select, {objectId}, {ColumnType::String, ColumnType::Date});
    if (rows.empty()) throw ApiError(404, "not_found", "no such object");
    if (!owner.empty() && std::get<std::string>(rows[0][0]) != owner) {
      throw ApiError(403, "not_owner", "only the installation that created an object may change it");
    }
    w.createDate = std::get<std::int64_t>(rows[0][1]);
    // Comes after the existence and ownership checks, so a request they refuse does not get as far
    // as storing its nonce.
    InsertNonce(conn, nonceKey, w.updateDate);
    // Assigned, not appended: the numbering built into the statement stays valid however often the
    // job runs.
    params[0] = w.updateDate;
    conn.Execute(update, params);
    NotifyWrite(conn, cls, objectId);
  });
  RefreshRank(cls, objectId);
  return w;
}

// Does no ownership check of its own; whoever calls it must have settled that the object may be
// deleted.
void ObjectStore::Delete(const ClassDef& cls, const std::string& objectId, const std::string& nonceKey) {
  const std::string sql = "DELETE FROM " + Table(cls) + " WHERE \"objectId\" = " + mDb.Param(1);
  Write(&cls, [&](DbConnection& conn) {
    InsertNonce(conn, nonceKey, Dates::NowMicros());
    long long n = conn.Execute(sql, {objectId});
    if (n == 0) throw ApiError(404, "not_found", "no such object");
    NotifyWrite(conn, cls, objectId);
  });
  // The refresh finds no row any more and so takes the object out of the index.
  RefreshRank(cls, objectId);
}

void ObjectStore::CommitWrite(DbConnection& conn, const ClassDef& cls) {
  try {
    conn.Commit();
  } catch (...) {
    // A failed commit may still have reached the database; only a rebuild knows.
    if (RankIndex* index = RankFor(cls)) index->MarkStale();
    throw;
  }
}

// The key is the address of the ClassDef, so callers must pass the schema's own object; a copy
// would find nothing. Null means the class has no ranking, or EnableRankIndexes has not run yet.
RankIndex* ObjectStore::RankFor(const ClassDef& cls) const {
  auto it = mRanks.find(&cls);
  return it == mRanks.end() ? nullptr : it->second.get();
}

namespace {

// Fixes the layout that RankTypes, ToRankRow and RebuildRank depend on: objectId, the keys in
// order, the filter, the level. A change here has to be made in all of them.
std::string RankColumns(const RankIndexDef& def) {
  std::string list = "\"objectId\"";
  for (const auto& k : def.keys) list += ", " + Quote(k);
  list += ", " + Quote(def.filterColumn) + ", " + Quote(def.levelColumn);
  return list;
}

std::vector<ColumnType> RankTypes(const ClassDef& cls, const RankIndexDef& def) {
  std::vector<ColumnType> types{ColumnType::String};
  // Find's result is used unchecked, so the ranking definition may name only columns that the
  // class has.
  for (const auto& k : def.keys) types.push_back(cls.Find(k)->type);
  types.push_back(ColumnType::Bool);
  types.push_back(ColumnType::Int);
  return types;
}

RankIndex::RowState ToRankRow(Row&& row) {
  RankIndex::RowState state;
  state.objectId = std::get<std::string>(row[0]);
  // Everything between the first column and the last two is a key. With two keys the row has five
  // columns: 1 and 2 are keys, 3 is the filter and 4 the level.
  state.keys.assign(std::make_move_iterator(row.begin() + 1), std::make_move_iterator(row.end() - 2));
  state.filter = std::move(row[row.size() - 2]);
  state.level = std::move(row[row.size() - 1]);
  return state;
}

}  // namespace

// Call only after the commit. It reads the row anew instead of using the request's values, so an
// update of a few fields still yields the full ranking row.
void ObjectStore::RefreshRank(const ClassDef& cls, const std::string& objectId) {
  RankIndex* index = RankFor(cls);
  if (!index) return;
  // Held across both the read and the Apply. Otherwise two refreshes of one object could read in
  // one order and apply in the other, leaving the older state in the index.
  std::lock_guard guard(mRankRefresh.Row(objectId));
  // Failures stop here: the change is already committed, and the client must not be told that it
  // failed.
  try {
    auto conn = mPool.Acquire();
    auto rows = conn->Query("SELECT " + RankColumns(index->Def()) + " FROM " + Table(cls) + " WHERE \"objectId\" = " +
                                mDb.Param(1),
                            {objectId}, RankTypes(cls, index->Def()));
    if (rows.empty()) {
      index->Apply(objectId, std::nullopt);
    } else {
      index->Apply(objectId, ToRankRow(std::move(rows[0])));
    }
  } catch (const std::exception& e) {
    // The write stands; ranks go to SQL until the index is rebuilt.
    index->MarkStale();
    Logger::Error("rank_index_stale", {{"class", cls.name}, {"message", e.what()}});
  }
}

std::int64_t ObjectStore::RebuildRank(const ClassDef& cls, RankIndex& index) {
  // One scan in the table's own order (sequential pages, one snapshot), rows handed over in
  // fixed-size batches without building Values; the index sorts once at Ready. Writes that land
  // meanwhile wait in RefreshRank (the caller holds mRankRefresh) and are read back after.
  constexpr size_t kBatch = 8192;
  // Until Ready the index holds only part of the rows. An exception in the scan leaves the
  // function without reaching it.
  index.Clear();
  const RankIndexDef& def = index.Def();
  const size_t keys = def.keys.size();
  std::vector<RankIndex::Fields> batch;
  batch.reserve(kBatch);
  std::int64_t total = 0;
  // SQLite would read through the covering ranking index, whose pages lie scattered in the file
  // (from a cold page cache 12.7 s against 4.9 s for the table at 10,000,000 rows; the same
  // once cached): the table's own b-tree it is.
  const std::string from = Table(cls) + (std::strcmp(mDb.Backend(), "sqlite") == 0 ? " NOT INDEXED" : "");
  auto conn = mPool.Acquire();
  conn->Scan("SELECT " + RankColumns(def) + " FROM " + from, RankTypes(cls, def), [&](const DbCell* c) {
    RankIndex::Fields& f = batch.emplace_back();
    // The id goes into a fixed-size field; taking the smaller size keeps a longer text from
    // writing past its end.
    std::memcpy(f.id.data(), c[0].text.data(), std::min(c[0].text.size(), f.id.size()));
    for (size_t i = 0; i < keys; ++i) {
      if (c[1 + i].null) {
        // One bit per key: keys 0 and 2 null give 1 + 4 = 5. The mask has eight bits, so a ranking
        // can have at most eight keys.
        f.nullKeys = static_cast<std::uint8_t>(f.nullKeys | (1u << i));
      } else {
        f.keys[i] = c[1 + i].number;
      }
    }
    f.filterNull = c[1 + keys].null;
    f.filter = c[1 + keys].number != 0;
    f.levelNull = c[2 + keys].null;
    f.level = c[2 + keys].number;
    ++total;
    // With 20,000 rows, two full batches are handed over here and the remaining 3,616 after the
    // scan. Clearing keeps the memory for the next batch.
    if (batch.size() == kBatch) {
      index.AddRows(batch);
      batch.clear();
    }
  });
  index.AddRows(batch);
  index.Ready();
  return total;
}

// Run it before other threads use the store, since it adds entries to mRanks. Returns the number
// of rows scanned over all ranked classes.
std::int64_t ObjectStore::EnableRankIndexes() {
  std::int64_t total = 0;
  std::unique_ptr<ChangeListener> listener;
  bool follow = false;
  try {
    // Listening first, so a write of another process during the rebuild still arrives.
    listener = mDb.Listen(kRankChannel);
    // A null listener without an exception means that the backend offers no notifications, so no
    // thread is started for it.
    follow = listener != nullptr;
    mListening = follow;
  } catch (const DbError& e) {
    follow = true;  // the thread keeps trying and rebuilds once it listens
    Logger::Error("rank_listen", {{"message", e.what()}});
  }
  // Kept for all classes in a row, so notifications or writes cannot touch an index halfway
  // through the first build.
  std::unique_lock guard(mRankRefresh);
  for (const auto& cls : mSchema.Classes()) {
    if (!cls.rankIndex) continue;
    auto& slot = mRanks[&cls];
    if (!slot) slot = std::make_unique<RankIndex>(*cls.rankIndex);
    auto started = std::chrono::steady_clock::now();
    std::int64_t rows = RebuildRank(cls, *slot);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Logger::Info("rank_index_built", {{"class", cls.name}, {"rows", rows}, {"visible", slot->Size()}, {"ms", ms}});
    total += rows;
  }
  guard.unlock();
  if (follow && !mRanks.empty()) {
    mFollowing = true;
    // The listener is moved into the lambda and out again into ListenLoop, which is why the lambda
    // is mutable.
    mListener = std::thread([this, l = std::move(listener)]() mutable { ListenLoop(std::move(l)); });
  }
  return total;
}

void ObjectStore::MaintainRankIndexes() {
  // While the listener is disconnected, a rebuild would soon miss other processes' writes yet
  // count as current. ListenLoop rebuilds when it has reconnected.
  if (mFollowing && !mListening) return;
  for (auto& [cls, index] : mRanks) {
    if (!index->Stale()) continue;
    try {
      std::lock_guard guard(mRankRefresh);
      std::int64_t rows = RebuildRank(*cls, *index);
      Logger::Info("rank_index_built", {{"class", cls->name}, {"rows", rows}, {"visible", index->Size()}});
    } catch (const std::exception& e) {
      // Marked again so that queries stay on SQL and the next call retries. The loop goes on to
      // the other classes.
      index->MarkStale();
      Logger::Error("rank_index_stale", {{"class", cls->name}, {"message", e.what()}});
    }
  }
}

// Accepts only what the index can answer exactly: one equality on the filter column with the
// defined value, one upper bound on the level and, for counts, optionally a lower bound on the
// first key. Another condition, or a second one of the same kind, returns false. level and above
// mean something only when the result is true.
bool ObjectStore::MatchRank(const RankIndex& index, const QueryRequest& q, bool forCount, std::int64_t& level,
                            std::optional<std::int64_t>& above) const {
  const RankIndexDef& def = index.Def();
  bool haveFilter = false, haveLevel = false;
  above.reset();
  for (const auto& c : q.where) {
    const std::string& name = c.column->name;
    if (name == def.filterColumn && c.op == CompareOp::Eq && !haveFilter && std::holds_alternative<bool>(c.value) &&
        std::get<bool>(c.value) == def.filterValue) {
      haveFilter = true;
    } else if (name == def.levelColumn && c.op == CompareOp::Lte && !haveLevel &&
               std::holds_alternative<std::int64_t>(c.value)) {
      haveLevel = true;
      level = std::get<std::int64_t>(c.value);
    } else if (forCount && name == def.keys[0] && c.op == CompareOp::Gt && !above &&
               std::holds_alternative<std::int64_t>(c.value)) {
      above = std::get<std::int64_t>(c.value);
    } else {
      return false;
    }
  }
  if (!haveFilter || !haveLevel) return false;
  // The order of rows does not change their number.
  if (forCount) return true;
  // The order must be the index's own: its keys, then objectId, all descending.
  size_t i = 0;
  // With keys score and date, an order of both descending matches, with or without objectId after
  // them. Score alone stops at i = 1, not 2, and is refused.
  for (; i < q.order.size() && i < def.keys.size(); ++i) {
    if (q.order[i].column->name != def.keys[i] || !q.order[i].desc) return false;
  }
  if (i != def.keys.size()) return false;
  // Leaving out objectId is equivalent: the SQL path would append it in the direction of the last
  // key, which is descending here.
  if (q.order.size() == i) return true;
  return q.order.size() == i + 1 && q.order[i].column->name == "objectId" && q.order[i].desc;
}

std::string ObjectStore::FetchInOrder(const ClassDef& cls, const std::vector<std::string>& ids) {
  std::string results = "[";
  // An empty IN list is not valid in PostgreSQL, so an empty page is answered without a query.
  if (ids.empty()) return results + "]";
  std::string in;
  std::vector<Value> params;
  for (const auto& id : ids) {
    params.push_back(id);
    in += (in.empty() ? "" : ", ") + mDb.Param(static_cast<int>(params.size()));
  }
  auto conn = mPool.Acquire();
  // IN returns rows in no particular order; the ranking is restored below by looking each id up in
  // its sequence.
  auto rows = conn->Query("SELECT " + SelectList(cls) + " FROM " + Table(cls) + " WHERE \"objectId\" IN (" + in + ")",
                          params, RowTypes(cls));
  // Relies on objectId being the first of the class's columns.
  std::unordered_map<std::string, size_t> at;
  for (size_t i = 0; i < rows.size(); ++i) at.emplace(std::get<std::string>(rows[i][0]), i);
  // A row deleted since the index was read is simply left out.
  for (const auto& id : ids) {
    auto it = at.find(id);
    if (it == at.end()) continue;
    if (results.size() > 1) results += ',';
    AppendRowJson(results, cls, rows[it->second]);
  }
  return results + "]";
}

std::optional<std::string> ObjectStore::Find(const ClassDef& cls, const std::string& objectId) {
  auto conn = mPool.Acquire();
  auto rows = conn->Query("SELECT " + SelectList(cls) + " FROM " + Table(cls) + " WHERE \"objectId\" = " + mDb.Param(1),
                          {objectId}, RowTypes(cls));
  if (rows.empty()) return std::nullopt;
  std::string out;
  AppendRowJson(out, cls, rows[0]);
  return out;
}

// Appends the values to params and numbers placeholders by its size, so it can follow earlier
// parameters. On an empty list, a filter and a level condition become parameters 1 and 2. No
// conditions give an empty text.
std::string ObjectStore::WhereClause(const QueryRequest& q, std::vector<Value>& params) const {
  std::string where;
  for (const auto& c : q.where) {
    where += where.empty() ? " WHERE " : " AND ";
    params.push_back(c.value);
    // Whatever is neither Eq nor Gt is written as <=, so a new CompareOp needs a branch of its own
    // here.
    const char* op = c.op == CompareOp::Eq ? " = " : c.op == CompareOp::Gt ? " > " : " <= ";
    where += Quote(c.column->name) + op + mDb.Param(static_cast<int>(params.size()));
  }
  return where;
}

std::string ObjectStore::Query(const ClassDef& cls, const QueryRequest& q, std::int64_t maxSqlSkip) {
  if (RankIndex* index = RankFor(cls)) {
    std::int64_t level = 0;
    std::optional<std::int64_t> above;
    if (MatchRank(*index, q, false, level, above)) {
      if (index->Usable()) return FetchInOrder(cls, index->Page(level, q.skip, q.limit));
      // While the index is rebuilt the ranking's own query still runs, slowly, in SQL.
      maxSqlSkip = std::numeric_limits<std::int64_t>::max();
    }
  }
  // SQL has to walk past the skipped rows, so deep pages are refused unless the query is a
  // ranking. A skip equal to the limit still passes.
  if (q.skip > maxSqlSkip) {
    throw ApiError(400, "invalid_value", "skip must be 0.." + std::to_string(maxSqlSkip) + " for this query");
  }
  std::vector<Value> params;
  std::string sql = "SELECT " + SelectList(cls) + " FROM " + Table(cls) + WhereClause(q, params);
  // objectId closes every order so that equal rows always come back in the same order.
  std::string order;
  // objectId takes the direction of the last key: score descending gives "score" DESC, "objectId"
  // DESC, and no order at all gives "objectId" ASC.
  bool lastDesc = false;
  for (const auto& k : q.order) {
    if (k.column->name == "objectId") continue;
    order += (order.empty() ? " ORDER BY " : ", ") + Quote(k.column->name) + (k.desc ? " DESC" : " ASC");
    lastDesc = k.desc;
  }
  // A direction the request gives for objectId itself overrides the inherited one.
  for (const auto& k : q.order) {
    if (k.column->name == "objectId") lastDesc = k.desc;
  }
  order += (order.empty() ? " ORDER BY " : ", ") + std::string("\"objectId\"") + (lastDesc ? " DESC" : " ASC");
  sql += order;
  // Added after the WHERE values, because placeholder numbers follow the position in params.
  params.push_back(static_cast<std::int64_t>(q.limit));
  sql += " LIMIT " + mDb.Param(static_cast<int>(params.size()));
  params.push_back(q.skip);
  sql += " OFFSET " + mDb.Param(static_cast<int>(params.size()));

  auto conn = mPool.Acquire();
  auto rows = conn->Query(sql, params, RowTypes(cls));
  std::string results = "[";
  for (const auto& row : rows) {
    if (results.size() > 1) results += ',';
    AppendRowJson(results, cls, row);
  }
  return results + "]";
}

std::int64_t ObjectStore::Count(const ClassDef& cls, const QueryRequest& q) {
  // Unlike in Query, the index's state can be asked first, as no skip limit depends on the match.
  if (RankIndex* index = RankFor(cls); index && index->Usable()) {
    std::int64_t level = 0;
    std::optional<std::int64_t> above;
    if (MatchRank(*index, q, true, level, above)) return index->Count(level, above);
  }
  std::vector<Value> params;
  std::string sql = "SELECT COUNT(*) FROM " + Table(cls) + WhereClause(q, params);
  auto conn = mPool.Acquire();
  auto rows = conn->Query(sql, params, {ColumnType::Int});
  return rows.empty() ? 0 : std::get<std::int64_t>(rows[0][0]);
}

// Deletes in slices, each a write of its own, so that a large backlog does not hold up other
// writers for long. The subselect carries the LIMIT because PostgreSQL's DELETE has none.
void ObjectStore::PurgeNonces(std::int64_t olderThanMicros) {
  constexpr std::int64_t kSlice = 2000;
  const std::string sql = "DELETE FROM \"_nonces\" WHERE \"nonceKey\" IN (SELECT \"nonceKey\" FROM \"_nonces\" WHERE \"ts\" < " +
                          mDb.Param(1) + " LIMIT " + mDb.Param(2) + ")";
  // A slice that is not full ends the loop: 4,500 old nonces go as 2,000, 2,000 and 500, while
  // exactly 4,000 take a third run that deletes none.
  for (long long deleted = kSlice; deleted == kSlice;) {
    Write(nullptr, [&](DbConnection& conn) { deleted = conn.Execute(sql, {olderThanMicros, kSlice}); });
  }
}

// Covers getting a connection as well as the query. Only a DbError counts as unhealthy; other
// exceptions reach the caller.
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
