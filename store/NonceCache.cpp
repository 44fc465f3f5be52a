/*
 * Remembers nonce keys under one mutex, refusing a repeated key; a sweep for expired entries runs
 * at most once per quarter window.
 */
#include "NonceCache.h"

namespace cmstore {

bool NonceCache::Insert(const std::string& key, std::int64_t requestSeconds, std::int64_t now) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (now - mLastPurge > mWindow / 4) {
    for (auto it = mSeen.begin(); it != mSeen.end();) {
      it = now - it->second > mWindow ? mSeen.erase(it) : std::next(it);
    }
    mLastPurge = now;
  }
  return mSeen.emplace(key, requestSeconds).second;
}

}  // namespace cmstore
