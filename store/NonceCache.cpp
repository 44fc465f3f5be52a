#include "NonceCache.h"

namespace cmstore {

bool NonceCache::Insert(const std::string& key, std::int64_t now) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (now - mLastPurge > mWindow / 4) {
    // A timestamp may be up to one window old and one window ahead, so keep two windows.
    for (auto it = mSeen.begin(); it != mSeen.end();) {
      it = now - it->second > 2 * mWindow ? mSeen.erase(it) : std::next(it);
    }
    mLastPurge = now;
  }
  return mSeen.emplace(key, now).second;
}

}  // namespace cmstore
