#pragma once
// Hands out database connections to request threads; a connection that failed is dropped
// and a fresh one opened on the next lease, so a restarted PostgreSQL is picked up again.
// At most `limit` connections are leased at once: more client connections than that share
// them, and the database (PostgreSQL's max_connections) sees a bounded number per process.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "Database.h"

namespace cmstore {

class ConnectionPool {
 public:
  static constexpr int kWaitMs = 10000;

  // limit 0: no bound.
  explicit ConnectionPool(Database& db, size_t limit = 0) : mDb(db), mLimit(limit) {}

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<DbConnection> conn) : mPool(pool), mConn(std::move(conn)) {}
    ~Lease() { mPool.Return(std::move(mConn)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    DbConnection* operator->() const { return mConn.get(); }
    DbConnection& operator*() const { return *mConn; }

   private:
    ConnectionPool& mPool;
    std::unique_ptr<DbConnection> mConn;
  };

  // Waits up to kWaitMs for a free connection, then throws DbError Unavailable. A thread
  // never holds two leases at once, so waiting cannot deadlock.
  Lease Acquire();
  Database& Db() { return mDb; }

 private:
  void Return(std::unique_ptr<DbConnection> conn);

  Database& mDb;
  const size_t mLimit;
  std::mutex mMutex;
  std::condition_variable mFreed;
  size_t mLeased = 0;
  std::vector<std::unique_ptr<DbConnection>> mIdle;
};

}  // namespace cmstore
