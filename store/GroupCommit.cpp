#include "GroupCommit.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace cmstore {

GroupCommit::GroupCommit(Database& db, std::function<void()> onUncertainCommit, size_t writers)
    : mDb(db), mOnUncertainCommit(std::move(onUncertainCommit)) {
  for (size_t i = 0; i < std::max<size_t>(1, writers); ++i) mWriters.emplace_back([this] { Loop(); });
  mCheckpointer = std::thread([this] { CheckpointLoop(); });
}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  mQueued.notify_all();
  mStopCheckpoints.notify_all();
  for (auto& w : mWriters) w.join();
  mCheckpointer.join();
}

void GroupCommit::CheckpointLoop() {
  if (std::strcmp(mDb.Backend(), "sqlite") != 0) return;  // only SQLite's log is ours to checkpoint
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
  std::unique_ptr<DbConnection> conn;  // this writer's own
  std::vector<Pending*> batch;
  for (;;) {
    batch.clear();
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mQueued.wait(lock, [this] { return mStop || !mQueue.empty(); });
      if (mQueue.empty()) return;  // stopping, nothing left
    }
    std::vector<Pending*> again = RunBatch(conn, batch);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      for (Pending* p : batch) {
        if (std::find(again.begin(), again.end(), p) == again.end()) p->done = true;
      }
      // First in line for the next batch: the batch it conflicted with has committed by then
      // or is still holding its locks, and this write simply waits for them.
      for (auto it = again.rbegin(); it != again.rend(); ++it) mQueue.push_front(*it);
    }
    if (!again.empty()) mQueued.notify_one();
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

std::vector<GroupCommit::Pending*> GroupCommit::RunBatch(std::unique_ptr<DbConnection>& conn,
                                                         std::vector<Pending*>& batch) {
  std::vector<Pending*> again;
  // No waiting for more: whatever queued up during the last commit's sync goes now.
  TakeQueued(batch);
  auto failAll = [&](const std::exception_ptr& error) {
    again.clear();
    for (Pending* p : batch) {
      if (!p->error) p->error = error;
    }
    if (conn) {
      try {
        conn->Rollback();
        if (!conn->Healthy()) conn.reset();
      } catch (...) {
        conn.reset();
      }
    }
  };
  try {
    if (!conn) {
      conn = mDb.Connect();
      if (std::strcmp(mDb.Backend(), "sqlite") == 0) {
        conn->Execute("PRAGMA wal_autocheckpoint=" + std::to_string(kWriterCheckpointPages), {});
      }
    }
    conn->Begin(true);
  } catch (...) {
    failAll(std::current_exception());
    return again;
  }
  // Writes that queue while the batch runs its statements join it before the commit, rather
  // than waiting a whole commit for the next one.
  for (size_t i = 0; i < batch.size() || (i < kMaxBatch && TakeQueued(batch) > 0); ++i) {
    Pending* p = batch[i];
    try {
      conn->Savepoint();
      (*p->job)(*conn);
      conn->ReleaseSavepoint();
    } catch (...) {
      std::exception_ptr error = std::current_exception();
      bool conflict = false;
      try {
        std::rethrow_exception(error);
      } catch (const DbError& e) {
        conflict = e.GetKind() == DbError::Kind::Conflict;
      } catch (...) {
      }
      if (conflict && ++p->conflicts <= kConflictRetries) {
        again.push_back(p);  // rolled back below, so it holds nothing the other batch waits for
      } else {
        p->error = error;
      }
      try {
        conn->RollbackToSavepoint();
      } catch (...) {
        // The transaction itself is gone (disk full, I/O error): none of the batch landed.
        failAll(std::current_exception());
        return again;
      }
    }
  }
  try {
    conn->Commit();
    ++mCommits;
  } catch (...) {
    if (mOnUncertainCommit) mOnUncertainCommit();
    failAll(std::current_exception());
  }
  return again;
}

}  // namespace cmstore
