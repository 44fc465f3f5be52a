#include "ConnectionPool.h"

#include <chrono>

namespace cmstore {

ConnectionPool::Lease ConnectionPool::Acquire() {
  {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mLimit > 0 &&
        !mFreed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return mLeased < mLimit; })) {
      throw DbError(DbError::Kind::Unavailable, "no database connection became free");
    }
    ++mLeased;
    if (!mIdle.empty()) {
      auto conn = std::move(mIdle.back());
      mIdle.pop_back();
      return Lease(*this, std::move(conn));
    }
  }
  try {
    return Lease(*this, mDb.Connect());
  } catch (...) {
    Return(nullptr);
    throw;
  }
}

void ConnectionPool::Return(std::unique_ptr<DbConnection> conn) {
  bool keep = false;
  if (conn) {
    try {
      conn->Rollback();  // a lease that ended by an exception may still be inside a transaction
      keep = conn->Healthy();
    } catch (...) {
    }
  }
  {
    std::lock_guard<std::mutex> lock(mMutex);
    --mLeased;
    if (keep) mIdle.push_back(std::move(conn));
  }
  mFreed.notify_one();
}

}  // namespace cmstore
