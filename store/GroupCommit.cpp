#include "GroupCommit.h"

#include <chrono>
#include <string>

namespace cmstore {

GroupCommit::GroupCommit(Database& db, std::function<void()> onUncertainCommit)
    : mDb(db),
      mOnUncertainCommit(std::move(onUncertainCommit)),
      mWriter([this] { Loop(); }),
      mCheckpointer([this] { CheckpointLoop(); }) {}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  mQueued.notify_all();
  mStopCheckpoints.notify_all();
  mWriter.join();
  mCheckpointer.join();
}

void GroupCommit::CheckpointLoop() {
  std::unique_ptr<DbConnection> conn;
  std::unique_lock<std::mutex> lock(mMutex);
  while (!mStop) {
    mStopCheckpoints.wait_for(lock, std::chrono::milliseconds(kCheckpointEveryMs));
    if (mStop || mCommits == 0) continue;
    lock.unlock();
    try {
      if (!conn) conn = mDb.Connect();
      conn->Checkpoint();
    } catch (const std::exception&) {
      conn.reset();  // the writer's own checkpoint still bounds the log meanwhile
    }
    lock.lock();
  }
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
    }
    RunBatch(batch);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      for (Pending* p : batch) p->done = true;
    }
    mDone.notify_all();
  }
}

size_t GroupCommit::TakeQueued(std::vector<Pending*>& batch) {
  std::lock_guard<std::mutex> lock(mMutex);
  size_t taken = 0;
  while (!mQueue.empty() && batch.size() < kMaxBatch) {
    batch.push_back(mQueue.front());
    mQueue.pop_front();
    ++taken;
  }
  return taken;
}

void GroupCommit::RunBatch(std::vector<Pending*>& batch) {
  // No waiting for more: whatever queued up during the last commit's sync goes now.
  TakeQueued(batch);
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
    if (!mConn) {
      mConn = mDb.Connect();
      mConn->Execute("PRAGMA wal_autocheckpoint=" + std::to_string(kWriterCheckpointPages), {});
    }
    mConn->Begin(true);
  } catch (...) {
    failAll(std::current_exception());
    return;
  }
  // Writes that queue while the batch runs its statements join it before the commit, rather
  // than waiting a whole commit for the next one.
  for (size_t i = 0; i < batch.size() || (i < kMaxBatch && TakeQueued(batch) > 0); ++i) {
    Pending* p = batch[i];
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
