#pragma once
// Nonces seen by this process inside the replay window. Writes are also guarded by the
// database's nonce table (shared by every process and kept across restarts); this cache
// covers reads, which leave nothing in the database.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cmstore {

class NonceCache {
 public:
  explicit NonceCache(std::int64_t windowSeconds) : mWindow(windowSeconds) {}

  // False when the key was already seen; otherwise records it. A key is kept until its
  // request timestamp has left the window, after which the timestamp check refuses it anyway.
  bool Insert(const std::string& key, std::int64_t requestSeconds, std::int64_t nowSeconds);

 private:
  std::int64_t mWindow;
  std::mutex mMutex;
  std::unordered_map<std::string, std::int64_t> mSeen;
  std::int64_t mLastPurge = 0;
};

}  // namespace cmstore
