#pragma once
// The HTTP server's task queue. Each client connection is served by one thread for as long
// as it stays open, keep-alive included, so a fixed pool as small as the database pool would
// leave every connection beyond it waiting until another one closes. This queue starts a
// thread whenever a connection arrives and none is idle, up to a bound; beyond the bound new
// connections wait for a free thread. Threads stay for reuse once started.

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cmstore {

class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(size_t maxThreads) : mMax(maxThreads) {}
  ~ConnectionThreads() override;
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;

  void enqueue(std::function<void()> fn) override;
  // Runs what is queued, then joins every thread.
  void shutdown() override;

 private:
  void Work();

  const size_t mMax;
  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::function<void()>> mJobs;
  std::vector<std::thread> mThreads;
  size_t mIdle = 0;
  bool mShutdown = false;
};

}  // namespace cmstore
