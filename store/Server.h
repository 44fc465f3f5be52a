#pragma once
// The HTTP front of the store: routing, authentication, validation and JSON errors.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "NonceCache.h"
#include "ObjectStore.h"
#include "RequestParser.h"
#include "Schema.h"
#include "Settings.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace cmstore {

class Server {
 public:
  static constexpr std::int64_t kReplayWindowSeconds = 300;

  Server(const Settings& settings, const Schema& schema, ObjectStore& store);
  ~Server();

  // Binds, then serves until SIGINT or SIGTERM (which the caller has blocked in every
  // thread); requests in flight are finished before this returns. Returns false if the
  // address could not be bound.
  bool Run();

  // The secret of an installation, derived from the installation key.
  static std::string InstallationSecret(const std::string& installationKey, const std::string& installationId);

 private:
  enum class Role { App, Installation, Master };
  struct Auth {
    Role role = Role::App;
    std::string installationId;
    std::string nonceKey;
    std::int64_t timestamp = 0;  // the request's, in seconds
  };

  void Routes();
  Auth Authenticate(const httplib::Request& req, bool registration);
  const ClassDef& ClassFor(const std::string& name) const;
  void ClaimNonce(const Auth& auth);
  void CheckNoQuery(const httplib::Request& req) const;
  void PurgeLoop();

  const Settings& mSettings;
  const Schema& mSchema;
  ObjectStore& mStore;
  RequestLimits mLimits;
  NonceCache mNonces{kReplayWindowSeconds};
  std::unique_ptr<httplib::Server> mHttp;
  int mListenSocket = -1;

  std::mutex mKnownMutex;
  std::set<std::string> mKnownInstallations;

  std::mutex mStopMutex;
  std::condition_variable mStopCv;
  bool mStopping = false;
};

}  // namespace cmstore
