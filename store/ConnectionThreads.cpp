#include "ConnectionThreads.h"

namespace cmstore {

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mJobs.push_back(std::move(fn));
    // Jobs already queued but not yet picked up count against the idle threads too.
    if (mJobs.size() > mIdle && mThreads.size() < mMax) mThreads.emplace_back([this] { Work(); });
  }
  mWake.notify_one();
}

void ConnectionThreads::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mShutdown = true;
    threads.swap(mThreads);
  }
  mWake.notify_all();
  for (auto& t : threads) t.join();
}

void ConnectionThreads::Work() {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    ++mIdle;
    mWake.wait(lock, [this] { return mShutdown || !mJobs.empty(); });
    --mIdle;
    if (mJobs.empty()) return;  // shutting down with nothing left
    auto fn = std::move(mJobs.front());
    mJobs.pop_front();
    lock.unlock();
    fn();
    lock.lock();
  }
}

}  // namespace cmstore
