/*
 * Send turns a method, path and body into a signed HTTP request and its reply into a Response. The
 * same SignedParts values feed both the headers and the signature, so a change to one side must
 * reach the other. Register goes through Send too, with its credentials cut down for that one
 * request, and then stores the new installation's credentials for later calls.
 */
#include "StoreClient.h"

#include <httplib.h>

#include "Dates.h"
#include "Signer.h"

namespace cmstore {

StoreClient::StoreClient(const std::string& host, int port, Credentials credentials)
    : mHost(host), mPort(port), mCreds(std::move(credentials)), mHttp(std::make_unique<httplib::Client>(host, port)) {
  mHttp->set_keep_alive(true);
  mHttp->set_tcp_nodelay(true);
  mHttp->set_connection_timeout(5);
  mHttp->set_read_timeout(30);
  mHttp->set_write_timeout(30);
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
StoreClient::~StoreClient() = default;

StoreClient::Response StoreClient::Send(const std::string& method, const std::string& path, const std::string& body,
                                        const SendTweaks& tweaks) {
  SignedParts parts;
  parts.method = method;
  parts.host = mHost + ":" + std::to_string(mPort);
  std::string pathOnly = path;
  std::multimap<std::string, std::string> params;
  // The query is split off and parsed only for signing; the request itself still goes out with the
  // path as given.
  if (auto q = path.find('?'); q != std::string::npos) {
    pathOnly = path.substr(0, q);
    httplib::detail::parse_query_text(path.substr(q + 1), params);
  }
  parts.path = pathOnly;
  parts.canonicalQuery = Signer::CanonicalQuery(params);
  parts.bodySha256 = Signer::Sha256Hex(body);
  // Microseconds are cut to whole seconds, then shifted by the test offset.
  parts.timestamp = std::to_string(Dates::NowMicros() / 1000000 + tweaks.timestampOffset);
  parts.nonce = tweaks.nonce.empty() ? Signer::RandomAlnum(24) : tweaks.nonce;
  parts.installationId = mCreds.installationId;

  httplib::Headers headers{{"Host", parts.host},
                           {"X-CM-Application-Key", tweaks.appKey.empty() ? mCreds.appKey : tweaks.appKey},
                           {"X-CM-Timestamp", parts.timestamp},
                           {"X-CM-Nonce", parts.nonce}};
  // The key depends on the identity: an installation signs with its secret, even if a master key
  // is also set; otherwise the master key is used, and the app key is the last resort.
  std::string key = mCreds.appKey;
  if (!mCreds.installationId.empty()) {
    headers.emplace("X-CM-Installation-Id", mCreds.installationId);
    key = mCreds.secret;
  } else if (!mCreds.masterKey.empty()) {
    headers.emplace("X-CM-Master", "1");
    key = mCreds.masterKey;
  }
  if (!tweaks.omitSignature) {
    headers.emplace("X-CM-Signature", tweaks.signature.empty() ? Signer::Sign(key, parts) : tweaks.signature);
  }

  const char* type = "application/json";
  auto send = [&]() -> httplib::Result {
    if (method == "GET") return mHttp->Get(path.c_str(), headers);
    if (method == "POST") return mHttp->Post(path.c_str(), headers, body, type);
    if (method == "PUT") return mHttp->Put(path.c_str(), headers, body, type);
    if (method == "DELETE") return mHttp->Delete(path.c_str(), headers, body, type);
    // PATCH is the fallback for a method name not matched above.
    return mHttp->Patch(path.c_str(), headers, body, type);
  };
  httplib::Result r = send();
  Response out;
  if (!r) {
    out.raw = "no answer (httplib error " + std::to_string(static_cast<int>(r.error())) + ")";
    return out;
  }
  out.status = r->status;
  out.raw = r->body;
  // With exceptions off, a reply that is not JSON gives a discarded value, so callers test
  // is_object() while raw keeps the text.
  out.body = nlohmann::json::parse(r->body, nullptr, false);
  return out;
}

bool StoreClient::Register() {
  Credentials saved = mCreds;
  // With both fields empty, Send signs with the app key. The saved copy is put back before the
  // reply is examined, so a refused registration leaves the client as it was.
  mCreds.installationId.clear();
  mCreds.masterKey.clear();
  Response r = Send("POST", "/v1/installations", std::string("{}"));
  mCreds = saved;
  if (r.status != 201 || !r.body.is_object()) return false;
  mCreds.installationId = r.body.value("installationId", "");
  mCreds.secret = r.body.value("secret", "");
  mCreds.masterKey.clear();
  return !mCreds.installationId.empty();
}

}  // namespace cmstore
