#pragma once
// Hands out database connections to request threads; a connection that failed is dropped
// and a fresh one opened on the next lease, so a restarted PostgreSQL is picked up again.

#include <memory>
#include <mutex>
#include <vector>

#include "Database.h"

namespace cmstore {

class ConnectionPool {
 public:
  explicit ConnectionPool(Database& db) : mDb(db) {}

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

  Lease Acquire();
  Database& Db() { return mDb; }

 private:
  void Return(std::unique_ptr<DbConnection> conn);

  Database& mDb;
  std::mutex mMutex;
  std::vector<std::unique_ptr<DbConnection>> mIdle;
};

}  // namespace cmstore
