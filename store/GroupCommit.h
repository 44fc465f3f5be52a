#pragma once
// Commits the writes of concurrent requests together. SQLite has one writer at a time and
// syncs its WAL on every commit, so writes committed one by one are capped at one sync each;
// PostgreSQL flushes the commits of transactions that send a notification one at a time (the
// rank index's pg_notify), which caps them the same way. Here a writer thread runs every write
// that arrived while the previous commit was syncing in one transaction, each write under its
// own savepoint (its error undoes only its own statements, nonce included), then commits once.
// Each caller returns only after that shared commit is done and synced, so an acknowledged
// write is as durable as before. SQLite gets one writer; PostgreSQL several, each on its own
// connection, so the statements of one batch overlap the sync of another.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Database.h"

namespace cmstore {

class GroupCommit {
 public:
  using Job = std::function<void(DbConnection&)>;
  static constexpr size_t kMaxBatch = 128;
  // The writer checkpoints by itself only once the log holds this many pages (SQLite's
  // default is 1,000), which a checkpointer that keeps up never lets happen.
  static constexpr int kWriterCheckpointPages = 20000;
  static constexpr int kCheckpointEveryMs = 100;
  // A write the database gave up to break a deadlock between two batches runs again in a
  // later batch, at most this many times.
  static constexpr int kConflictRetries = 3;

  // onUncertainCommit runs when a commit failed: it may still have reached the database.
  GroupCommit(Database& db, std::function<void()> onUncertainCommit, size_t writers = 1);
  // Finishes the writes already queued, then stops.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Runs job inside the next shared transaction and returns once it is committed. Rethrows
  // what the job threw (its statements undone, the other writes kept), or the DbError of a
  // begin or commit that failed for the whole batch.
  void Run(const Job& job);
  // Shared transactions committed so far.
  std::uint64_t Commits() const { return mCommits; }

 private:
  struct Pending {
    const Job* job = nullptr;
    std::exception_ptr error;
    int conflicts = 0;
    bool done = false;
  };

  void Loop();
  // Checkpoints the log on a connection of its own, so that the writer's commits do not
  // stop to copy pages into the database file.
  void CheckpointLoop();
  // Moves queued writes into the batch (up to kMaxBatch); returns how many.
  size_t TakeQueued(std::vector<Pending*>& batch);
  // Runs the batch on conn; returns the writes to run again in a later batch.
  std::vector<Pending*> RunBatch(std::unique_ptr<DbConnection>& conn, std::vector<Pending*>& batch);

  Database& mDb;
  std::function<void()> mOnUncertainCommit;
  std::mutex mMutex;
  std::condition_variable mQueued, mDone;
  std::deque<Pending*> mQueue;
  bool mStop = false;
  std::condition_variable mStopCheckpoints;
  std::atomic<std::uint64_t> mCommits{0};
  std::vector<std::thread> mWriters;
  std::thread mCheckpointer;
};

}  // namespace cmstore
