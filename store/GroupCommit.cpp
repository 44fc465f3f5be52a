#include "GroupCommit.h"

namespace cmstore {

GroupCommit::GroupCommit(Database& db, std::function<void()> onUncertainCommit)
    : mDb(db), mOnUncertainCommit(std::move(onUncertainCommit)), mWriter([this] { Loop(); }) {}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  mQueued.notify_all();
  mWriter.join();
}

void GroupCommit::Run(const Job& job) {
  Pending pending;
  pending.job = &job;
  {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mStop) throw DbError(DbError::Kind::Unavailable, "the store is stopping");
    mQueue.push_back(&pending);
  }
  mQueued.notify_one();
  {
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [&] { return pending.done; });
  }
  if (pending.error) std::rethrow_exception(pending.error);
}

void GroupCommit::Loop() {
  std::vector<Pending*> batch;
  for (;;) {
    batch.clear();
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mQueued.wait(lock, [this] { return mStop || !mQueue.empty(); });
      if (mQueue.empty()) return;  // stopping, nothing left
      // No waiting for more: whatever queued up during the last commit's sync goes now.
      while (!mQueue.empty() && batch.size() < kMaxBatch) {
        batch.push_back(mQueue.front());
        mQueue.pop_front();
      }
    }
    RunBatch(batch);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      for (Pending* p : batch) p->done = true;
    }
    mDone.notify_all();
  }
}

void GroupCommit::RunBatch(const std::vector<Pending*>& batch) {
  auto failAll = [&](const std::exception_ptr& error) {
    for (Pending* p : batch) {
      if (!p->error) p->error = error;
    }
    if (mConn) {
      try {
        mConn->Rollback();
        if (!mConn->Healthy()) mConn.reset();
      } catch (...) {
        mConn.reset();
      }
    }
  };
  try {
    if (!mConn) mConn = mDb.Connect();
    mConn->Begin(true);
  } catch (...) {
    failAll(std::current_exception());
    return;
  }
  for (Pending* p : batch) {
    try {
      mConn->Savepoint();
      (*p->job)(*mConn);
      mConn->ReleaseSavepoint();
    } catch (...) {
      p->error = std::current_exception();
      try {
        mConn->RollbackToSavepoint();
      } catch (...) {
        // The transaction itself is gone (disk full, I/O error): none of the batch landed.
        failAll(std::current_exception());
        return;
      }
    }
  }
  try {
    mConn->Commit();
    ++mCommits;
  } catch (...) {
    if (mOnUncertainCommit) mOnUncertainCommit();
    failAll(std::current_exception());
  }
}

}  // namespace cmstore
