#include "ConnectionPool.h"

namespace cmstore {

ConnectionPool::Lease ConnectionPool::Acquire() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mIdle.empty()) {
      auto conn = std::move(mIdle.back());
      mIdle.pop_back();
      return Lease(*this, std::move(conn));
    }
  }
  return Lease(*this, mDb.Connect());
}

void ConnectionPool::Return(std::unique_ptr<DbConnection> conn) {
  if (!conn) return;
  try {
    conn->Rollback();  // a lease that ended by an exception may still be inside a transaction
    if (!conn->Healthy()) return;
  } catch (...) {
    return;
  }
  std::lock_guard<std::mutex> lock(mMutex);
  mIdle.push_back(std::move(conn));
}

}  // namespace cmstore
