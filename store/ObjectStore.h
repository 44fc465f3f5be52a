#pragma once
// The store's operations on validated requests. Builds SQL from schema identifiers only and
// runs every write, together with the nonce that authorised it, in one transaction.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ConnectionPool.h"
#include "GroupCommit.h"
#include "RankIndex.h"
#include "RequestParser.h"
#include "Schema.h"

namespace cmstore {

class ObjectStore {
 public:
  // connections: how many database connections requests may use at once (0: no bound).
  ObjectStore(Database& db, const Schema& schema, size_t connections = 0);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // Creates the tables and indexes the schema needs (safe to run by several processes at once).
  void Migrate();

  struct Written {
    std::string objectId;
    std::int64_t createDate = 0;
    std::int64_t updateDate = 0;
  };

  // nonceKey is recorded in the same transaction; a second use throws ApiError 401 replayed_nonce.
  void RegisterInstallation(const std::string& installationId, const std::string& nonceKey);
  bool InstallationExists(const std::string& installationId);

  Written Create(const ClassDef& cls, const std::string& owner, const WriteRequest& req, const std::string& nonceKey);
  // owner empty: the master key, which may change any object. Throws 404 not_found, 403 not_owner.
  Written Update(const ClassDef& cls, const std::string& objectId, const std::string& owner, const WriteRequest& req,
                 const std::string& nonceKey);
  void Delete(const ClassDef& cls, const std::string& objectId, const std::string& nonceKey);
  // Bulk load for seeding a store (load tests, migrations): one transaction, no nonces, the
  // rows sent in multi-row INSERTs; a rank index is rebuilt once, at the end. next() fills the
  // next row's owner and values and returns false after the last one; written(), if set, gets
  // each new objectId in order. Returns the number of rows.
  std::int64_t Import(const ClassDef& cls, const std::function<bool(std::string& owner, WriteRequest& req)>& next,
                      const std::function<void(const std::string& objectId)>& written = nullptr);
  // The same for one owner's rows; returns the new objects' ids in order.
  std::vector<std::string> Import(const ClassDef& cls, const std::string& owner, const std::vector<WriteRequest>& rows);

  // The object, as JSON text.
  std::optional<std::string> Find(const ClassDef& cls, const std::string& objectId);
  // The objects found, as the text of a JSON array.
  // A skip above maxSqlSkip is refused (400 invalid_value) unless the query has the rank
  // index's shape, which pages at any depth without SQL's cost.
  std::string Query(const ClassDef& cls, const QueryRequest& q,
                    std::int64_t maxSqlSkip = std::numeric_limits<std::int64_t>::max());
  std::int64_t Count(const ClassDef& cls, const QueryRequest& q);

  // Drops recorded nonces older than the given time (microseconds), a slice at a time so that
  // writes are not held up behind one long delete.
  void PurgeNonces(std::int64_t olderThanMicros);

  // Builds the in-memory rank index of every class that declares one, from the database.
  // From then on the ranking's count and list queries are answered from memory, every other
  // query still by SQL. Returns the number of rows indexed.
  std::int64_t EnableRankIndexes();
  // On PostgreSQL a thread follows the other processes' writes through LISTEN/NOTIFY and
  // rebuilds after every reconnect, since notifications may have been missed meanwhile.
  // Rebuilds an index that may have missed a write (its row could not be read back).
  void MaintainRankIndexes();

  bool Healthy();
  const char* Backend() const { return mDb.Backend(); }

 private:
  static constexpr size_t kPostgresWriters = 8;
  std::string Table(const ClassDef& cls) const;
  std::string SelectList(const ClassDef& cls) const;
  std::string WhereClause(const QueryRequest& q, std::vector<Value>& params) const;
  void AppendRowJson(std::string& out, const ClassDef& cls, const Row& row) const;
  std::vector<ColumnType> RowTypes(const ClassDef& cls) const;
  void InsertNonce(DbConnection& conn, const std::string& nonceKey, std::int64_t now);
  // Runs a write's statements in a write transaction and commits them: on SQLite through the
  // group commit, shared with the writes that arrive meanwhile; on PostgreSQL (which syncs
  // concurrent commits together itself) in a transaction of its own. Returns once committed.
  void Write(const ClassDef* cls, const std::function<void(DbConnection&)>& job);
  void MarkAllRanksStale();

  // Tells the other processes sharing the database which object this transaction wrote.
  void NotifyWrite(DbConnection& conn, const ClassDef& cls, const std::string& objectId);
  void ListenLoop(std::unique_ptr<ChangeListener> listener);
  void RebuildAll();
  // Commits; a commit that failed may have landed, so the rank index is marked for a rebuild.
  void CommitWrite(DbConnection& conn, const ClassDef& cls);
  RankIndex* RankFor(const ClassDef& cls) const;
  // Reads the written row back after its transaction ended and puts it into the index.
  void RefreshRank(const ClassDef& cls, const std::string& objectId);
  std::int64_t RebuildRank(const ClassDef& cls, RankIndex& index);
  // The rank index's shape: filter = value, level <= L and, for a count, first key > S.
  bool MatchRank(const RankIndex& index, const QueryRequest& q, bool forCount, std::int64_t& level,
                 std::optional<std::int64_t>& above) const;
  std::string FetchInOrder(const ClassDef& cls, const std::vector<std::string>& ids);

  Database& mDb;
  const Schema& mSchema;
  ConnectionPool mPool;
  std::map<const ClassDef*, std::unique_ptr<RankIndex>> mRanks;
  // Read-backs of one row are serialised by the row's stripe (read and applied under it, so
  // the last read, which sees the last commit, is applied last); a rebuild takes every
  // stripe, so no read-back interleaves with it. Locked whole as a BasicLockable.
  struct RankLocks {
    static constexpr size_t kStripes = 64;
    std::array<std::mutex, kStripes> stripes;
    std::mutex& Row(const std::string& objectId);
    void lock();
    void unlock();
  };
  RankLocks mRankRefresh;
  std::unique_ptr<GroupCommit> mGroup;  // every write goes through it
  std::string mProcessToken;  // tells this process's own notifications apart
  std::atomic<bool> mStopListening{false};
  // While following others but not listening, a rebuild could miss writes: only the listen
  // thread rebuilds then, right after it listens again.
  std::atomic<bool> mFollowing{false}, mListening{false};
  std::thread mListener;
};

}  // namespace cmstore
