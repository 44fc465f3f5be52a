#pragma once
// A small signing client of the store's protocol, used by the admin commands, the tests and
// the load tool. Synchronous; one keep-alive connection per instance (not thread-safe).

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
class Client;
}

namespace cmstore {

// Signing overrides for tests that forge requests.
struct SendTweaks {
  std::int64_t timestampOffset = 0;
  std::string nonce;      // fixed nonce instead of a fresh one
  std::string signature;  // sent instead of the computed one
  bool omitSignature = false;
  std::string appKey;     // sent instead of the real one
};


class StoreClient {
 public:
  struct Credentials {
    std::string appKey;
    std::string installationId;  // empty: sign with masterKey if set, else with appKey
    std::string secret;
    std::string masterKey;
  };

  struct Response {
    int status = 0;  // 0: no answer (connection failed)
    nlohmann::json body;
    std::string raw;
  };

  StoreClient(const std::string& host, int port, Credentials credentials);
  ~StoreClient();

  Response Send(const std::string& method, const std::string& path, const std::string& body,
                const SendTweaks& tweaks = SendTweaks());
  Response Send(const std::string& method, const std::string& path, const nlohmann::json& body) {
    return Send(method, path, body.is_null() ? std::string() : body.dump());
  }

  // Registers a new installation and switches this client to sign with it.
  bool Register();

  Credentials& Creds() { return mCreds; }

 private:
  std::string mHost;
  int mPort;
  Credentials mCreds;
  std::unique_ptr<httplib::Client> mHttp;
};

}  // namespace cmstore
