/*
 * Serves the store's JSON API over HTTP, signed apart from the health check. Routes registers a
 * handler for each endpoint; on the signed ones the handler has Authenticate verify the signature,
 * validates the request, claims the nonce and only then does its own work in the store. Failures
 * travel as exceptions to one wrapper that turns them into JSON errors, while thread-local fields
 * carry the error code and installation to the access log. Run binds the port, starts a listener
 * and a maintenance thread, and joins both after a signal.
 */
#include "Server.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "ApiError.h"
#include "ConnectionThreads.h"
#include "Dates.h"
#include "Logger.h"
#include "Signer.h"

namespace cmstore {

using nlohmann::json;

namespace {

// Per-request facts for the access log line, set by whichever thread serves the request.
thread_local std::chrono::steady_clock::time_point tlStart;
// The thread serves further requests on a keep-alive connection, so the pre-routing handler clears
// this first; otherwise an old error would appear on the log line of a later success.
thread_local std::string tlErrorCode;
// Set only once the signature and the installation have both been verified, so the log does not
// show an id that a client merely claimed.
thread_local std::string tlInstallation;

void SendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // The replace handler turns invalid UTF-8 into U+FFFD. The default handler would throw, and
  // SendError also runs inside catch blocks, where a new exception would escape the wrapper.
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  tlErrorCode = code;
  SendJson(res, status, json{{"error", {{"code", code}, {"message", message}}}});
}

bool IsLoopback(const std::string& addr) {
  return addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1" || addr.rfind("127.", 0) == 0;
}

// Both bounds are inclusive. The length is tested first, so an over-long value is refused without
// being scanned, and a minLen of 1 or more also refuses the empty string.
bool AllOf(const std::string& s, size_t minLen, size_t maxLen, const std::function<bool(char)>& ok) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  for (char c : s) {
    if (!ok(c)) return false;
  }
  return true;
}

// Plain ASCII ranges instead of isalnum, whose answer depends on the locale and which must not be
// given a negative char.
bool Alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool HexLower(char c) { return Digit(c) || (c >= 'a' && c <= 'f'); }
bool NonceChar(char c) { return Alnum(c) || c == '-' || c == '_'; }

// The noreturn attribute tells the compiler that a branch of Authenticate ending here never goes
// on with an unset role or key.
[[noreturn]] void Unauthorized(const std::string& code, const std::string& message) {
  throw ApiError(401, code, message);
}

// Needs a route whose second capture group is the object id. The pattern accepts anything but a
// slash, so the exact form is checked here; a malformed id gets the same 404 as an absent object.
std::string ObjectIdFrom(const httplib::Request& req) {
  std::string id = req.matches[2];
  if (!AllOf(id, 16, 16, Alnum)) throw ApiError(404, "not_found", "no such object");
  return id;
}

}  // namespace

// The secret is a pure function of key and id, so it can be recomputed for each request instead of
// being stored. Changing the installation key or the prefix text invalidates the secrets already
// handed out.
std::string Server::InstallationSecret(const std::string& installationKey, const std::string& installationId) {
  return Signer::HmacSha256Hex(installationKey, "cm-installation-v1:" + installationId);
}

// Settings, schema and store are held by reference and must outlive the server. The handlers
// registered by Routes capture this object, so it must stay at one address.
Server::Server(const Settings& settings, const Schema& schema, ObjectStore& store)
    : mSettings(settings), mSchema(schema), mStore(store), mHttp(std::make_unique<httplib::Server>()) {
  mLimits.maxSkip = settings.maxSkip;
  Routes();
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
Server::~Server() = default;

// The name comes straight from the URL, so its syntax is checked before the lookup; both kinds of
// failure give the same 404. The reference returned points into the schema.
const ClassDef& Server::ClassFor(const std::string& name) const {
  const ClassDef* cls = Schema::IsIdentifier(name) ? mSchema.FindClass(name) : nullptr;
  if (!cls) throw ApiError(404, "unknown_class", "no such class");
  return *cls;
}

void Server::CheckNoQuery(const httplib::Request& req) const {
  if (!req.params.empty()) throw ApiError(400, "invalid_request", "this endpoint takes no query parameters");
}

// Returns the caller's role and nonce key, or throws. The cheap format checks come first, then the
// key is chosen by role, then the signature is compared, and only after that may the database be
// asked. The nonce is not claimed here: each handler calls ClaimNonce once its own checks have
// passed.
Server::Auth Server::Authenticate(const httplib::Request& req, bool registration) {
  const std::string appKey = req.get_header_value("X-CM-Application-Key");
  const std::string timestamp = req.get_header_value("X-CM-Timestamp");
  const std::string nonce = req.get_header_value("X-CM-Nonce");
  const std::string signature = req.get_header_value("X-CM-Signature");
  const std::string installation = req.get_header_value("X-CM-Installation-Id");
  const std::string master = req.get_header_value("X-CM-Master");
  if (appKey.empty() || timestamp.empty() || nonce.empty() || signature.empty()) {
    Unauthorized("missing_auth", "the request is not signed");
  }
  if (!Signer::ConstantTimeEqual(appKey, mSettings.appKey)) {
    Unauthorized("bad_application_key", "unknown application key");
  }
  // At most 12 digits keeps std::stoll below from overflowing or meeting a character it cannot
  // read.
  if (!AllOf(timestamp, 1, 12, Digit)) Unauthorized("missing_auth", "X-CM-Timestamp must be Unix seconds");
  std::int64_t now = Dates::NowMicros() / 1000000;
  std::int64_t ts = std::stoll(timestamp);
  // Both ends are inclusive: with now = 1000, timestamps 700 to 1300 pass, while 699 and 1301 are
  // refused.
  if (ts < now - kReplayWindowSeconds || ts > now + kReplayWindowSeconds) {
    Unauthorized("stale_timestamp", "the timestamp is more than 300 s away from the store's clock");
  }
  if (!AllOf(nonce, 16, 64, NonceChar)) Unauthorized("missing_auth", "X-CM-Nonce must be 16..64 of [A-Za-z0-9_-]");
  if (!AllOf(signature, 64, 64, HexLower)) Unauthorized("bad_signature", "X-CM-Signature must be 64 lowercase hex digits");

  Auth auth;
  std::string key;
  // An installation id takes precedence: when it is present the master header is ignored, and the
  // request must be signed with that installation's secret.
  if (!installation.empty()) {
    if (!AllOf(installation, 24, 24, Alnum)) Unauthorized("unknown_installation", "malformed installation id");
    auth.role = Role::Installation;
    auth.installationId = installation;
    key = InstallationSecret(mSettings.installationKey, installation);
  } else if (master == "1") {
    // Tested before the signature, so a remote master request gets 403 even if it is signed
    // correctly.
    if (!mSettings.masterRemote && !IsLoopback(req.remote_addr)) {
      throw ApiError(403, "master_not_allowed", "the master key is accepted from loopback only");
    }
    auth.role = Role::Master;
    key = mSettings.masterKey;
  } else if (registration) {
    auth.role = Role::App;
    key = mSettings.appKey;
  } else {
    Unauthorized("missing_auth", "X-CM-Installation-Id is required");
  }
  // Registration accepts only the application role, so sending an installation id or the master
  // header with it ends here.
  if (registration && auth.role != Role::App) {
    Unauthorized("bad_signature", "registration is signed with the application key");
  }

  // Rebuilds the signed text from the request as received. Apart from letter case in the method
  // and host, a difference of one byte in any part gives another signature.
  SignedParts parts;
  parts.method = req.method;
  parts.host = req.get_header_value("Host");
  // The path as it came over the wire, before percent-decoding, as the client signed it.
  parts.path = req.target.substr(0, req.target.find('?'));
  // The signed endpoints refuse a query later, in CheckNoQuery. Including it here means that a
  // correctly signed request with a query gets 400, and a wrongly signed one 401.
  parts.canonicalQuery = Signer::CanonicalQuery(req.params);
  parts.bodySha256 = Signer::Sha256Hex(req.body);
  parts.timestamp = timestamp;
  parts.nonce = nonce;
  // Empty for the master and application roles, which leaves the last line of the signed text
  // blank.
  parts.installationId = installation;
  if (!Signer::ConstantTimeEqual(Signer::Sign(key, parts), signature)) {
    Unauthorized("bad_signature", "the signature does not match");
  }

  // The secret can be derived for any well-formed id, so a matching signature alone does not show
  // that the id is registered.
  if (auth.role == Role::Installation) {
    bool known;
    {
      // The lock is held only around the set, not during the store lookup. Two threads may then
      // both look up the same new id, which is harmless because inserting it twice changes
      // nothing.
      std::lock_guard<std::mutex> lock(mKnownMutex);
      known = mKnownInstallations.count(installation) > 0;
    }
    if (!known) {
      if (!mStore.InstallationExists(installation)) Unauthorized("unknown_installation", "unknown installation");
      std::lock_guard<std::mutex> lock(mKnownMutex);
      // Only ids that were found are remembered, so an unknown id is looked up again next time.
      // Entries stay until the process ends.
      mKnownInstallations.insert(installation);
    }
    tlInstallation = installation;
  }
  const char* prefix = auth.role == Role::Installation ? "i:" : auth.role == Role::Master ? "m:" : "a:";
  // The role and id scope the nonce, so two installations may use the same one. For nonce N,
  // installation X gets "i:X:N" and the master gets "m::N".
  auth.nonceKey = prefix + auth.installationId + ":" + nonce;
  auth.timestamp = ts;
  return auth;
}

// Call after the request has been validated and before the store operation: a request refused
// earlier does not use up its nonce. Handlers that write also pass the same key to the store; the
// reading ones rely on this check alone.
void Server::ClaimNonce(const Auth& auth) {
  if (!mNonces.Insert(auth.nonceKey, auth.timestamp, Dates::NowMicros() / 1000000)) {
    throw ApiError(401, "replayed_nonce", "this nonce was already used");
  }
}

void Server::Routes() {
  httplib::Server& http = *mHttp;
  // One thread per open connection, up to `connections`; `threads` bounds the requests at
  // work in the database (the connection pool), not the connections.
  const auto connections = static_cast<size_t>(mSettings.connections);
  // The count is captured by value because httplib calls this factory later, when it starts
  // listening. httplib takes ownership of the returned queue.
  http.new_task_queue = [connections] { return new ConnectionThreads(connections); };
  // httplib closes a keep-alive connection after 5 requests by default, which makes a busy
  // client reconnect every few requests.
  http.set_keep_alive_max_count(100000);
  // Remembers the listening socket so that Run can deepen its backlog.
  http.set_socket_options([this](socket_t sock) {
    // Installing a callback replaces httplib's own default options, so they have to be applied
    // explicitly.
    httplib::default_socket_options(sock);
    mListenSocket = sock;
  });
  http.set_payload_max_length(mLimits.maxBodyBytes);
  http.set_tcp_nodelay(true);
  http.set_read_timeout(10);
  http.set_write_timeout(10);
  // An idle keep-alive connection holds a thread; a short timeout also bounds how long a
  // graceful stop waits for idle clients (busy ones finish their request and are closed).
  http.set_keep_alive_timeout(1);

  http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    tlStart = std::chrono::steady_clock::now();
    tlErrorCode.clear();
    tlInstallation.clear();
    // Unhandled lets normal routing go on; Handled would end the request here.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for error statuses, including those a handler has already answered. A
    // body that is present is therefore kept, and only httplib's own bare errors are filled in.
    if (!res.body.empty()) return;
    switch (res.status) {
      case 404: SendError(res, 404, "no_route", "no such endpoint"); break;
      case 405: SendError(res, 405, "method_not_allowed", "method not allowed"); break;
      case 413: SendError(res, 413, "body_too_large", "the body is larger than 65536 bytes"); break;
      case 400: SendError(res, 400, "invalid_request", "malformed HTTP request"); break;
      default: SendError(res, res.status, res.status >= 500 ? "internal" : "invalid_request", "request failed"); break;
    }
  });
  http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tlStart).count();
    // Formatted by hand: this line is written for every request.
    auto text = [](const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); };
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", ms);
    std::string line = "{\"ts\":\"" + Dates::Format(Dates::NowMicros()) +
                       "\",\"level\":\"info\",\"event\":\"request\",\"method\":" + text(req.method) +
                       ",\"path\":" + text(req.path) + ",\"status\":" + std::to_string(res.status) + ",\"ms\":" + number +
                       ",\"remote\":" + text(req.remote_addr);
    if (!tlErrorCode.empty()) line += ",\"error\":" + text(tlErrorCode);
    if (!tlInstallation.empty()) line += ",\"installation\":" + text(tlInstallation);
    line += "}";
    Logger::WriteFormatted(line);
  });

  // Wraps a handler so that every failure becomes a JSON error and nothing escapes to httplib.
  auto guarded = [](std::function<void(const httplib::Request&, httplib::Response&)> fn) {
    // Catch clauses are tried in order, so the general one stands last. The detailed database or
    // internal message goes to the log, and the client receives a fixed text.
    return [fn](const httplib::Request& req, httplib::Response& res) {
      try {
        fn(req, res);
      } catch (const ApiError& e) {
        SendError(res, e.Status(), e.Code(), e.what());
      } catch (const DbError& e) {
        Logger::Error("database", {{"path", req.path}, {"message", e.what()}});
        // Unavailable and Conflict may pass if the client tries again, hence 503. The other kinds,
        // a unique violation among them, are reported as 500.
        if (e.GetKind() == DbError::Kind::Unavailable || e.GetKind() == DbError::Kind::Conflict) {
          SendError(res, 503, "unavailable", "the database is not available");
        } else {
          SendError(res, 500, "internal", "internal error");
        }
      } catch (const std::exception& e) {
        Logger::Error("internal", {{"path", req.path}, {"message", e.what()}});
        SendError(res, 500, "internal", "internal error");
      }
    };
  };

  http.Get("/v1/health", guarded([this](const httplib::Request&, httplib::Response& res) {
    if (mStore.Healthy()) {
      SendJson(res, 200, {{"status", "ok"}, {"backend", mStore.Backend()}});
    } else {
      SendError(res, 503, "unavailable", "the database is not available");
    }
  }));

  http.Post("/v1/installations", guarded([this](const httplib::Request& req, httplib::Response& res) {
    Auth auth = Authenticate(req, true);
    CheckNoQuery(req);
    json body = RequestParser::ParseObject(req.body, mLimits);
    if (!body.empty()) throw ApiError(400, "invalid_request", "registration takes an empty object");
    // From here on the nonce is spent, even if the registration below fails.
    ClaimNonce(auth);
    // The length and alphabet must match the check in Authenticate, which accepts exactly 24
    // alphanumeric characters.
    std::string id = Signer::RandomAlnum(24);
    mStore.RegisterInstallation(id, auth.nonceKey);
    Logger::Info("registered", {{"installation", id}});
    SendJson(res, 201, {{"installationId", id}, {"secret", InstallationSecret(mSettings.installationKey, id)}});
  }));

  http.Post(R"(/v1/classes/([^/]+)/objects)", guarded([this](const httplib::Request& req, httplib::Response& res) {
    const ClassDef& cls = ClassFor(req.matches[1]);
    Auth auth = Authenticate(req, false);
    CheckNoQuery(req);
    WriteRequest w = RequestParser(cls, mLimits).ParseWrite(req.body);
    if (auth.role != Role::Master) {
      for (const auto& [col, v] : w.values) {
        // On creation a client may send a moderated column as long as it holds the default, since
        // the result is the same as leaving it out.
        if (col->moderated && v != col->defaultValue) {
          throw ApiError(403, "moderated_column", "column " + col->name + " is set by the operator only");
        }
      }
    }
    ClaimNonce(auth);
    // Authenticate was called without registration, so the role is Installation or Master and the
    // id is set whenever the first branch is taken.
    std::string owner = auth.role == Role::Installation ? auth.installationId : "master";
    auto written = mStore.Create(cls, owner, w, auth.nonceKey);
    SendJson(res, 201,
             {{"objectId", written.objectId},
              {"createDate", Dates::Format(written.createDate)},
              {"updateDate", Dates::Format(written.updateDate)}});
  }));

  http.Put(R"(/v1/classes/([^/]+)/objects/([^/]+))", guarded([this](const httplib::Request& req, httplib::Response& res) {
    const ClassDef& cls = ClassFor(req.matches[1]);
    std::string id = ObjectIdFrom(req);
    Auth auth = Authenticate(req, false);
    CheckNoQuery(req);
    WriteRequest w = RequestParser(cls, mLimits).ParseWrite(req.body);
    if (auth.role != Role::Master) {
      for (const auto& [col, v] : w.values) {
        // Stricter than on creation: even the default is refused, because writing it could undo a
        // value the operator has set.
        if (col->moderated) {
          throw ApiError(403, "moderated_column", "column " + col->name + " is set by the operator only");
        }
      }
    }
    ClaimNonce(auth);
    auto written = mStore.Update(cls, id, auth.role == Role::Master ? "" : auth.installationId, w, auth.nonceKey);
    SendJson(res, 200, {{"objectId", written.objectId}, {"updateDate", Dates::Format(written.updateDate)}});
  }));

  http.Get(R"(/v1/classes/([^/]+)/objects/([^/]+))", guarded([this](const httplib::Request& req, httplib::Response& res) {
    const ClassDef& cls = ClassFor(req.matches[1]);
    std::string id = ObjectIdFrom(req);
    Auth auth = Authenticate(req, false);
    CheckNoQuery(req);
    if (!req.body.empty()) throw ApiError(400, "invalid_request", "this request takes no body");
    ClaimNonce(auth);
    auto obj = mStore.Find(cls, id);
    if (!obj) throw ApiError(404, "not_found", "no such object");
    res.status = 200;
    // The store returns the object as finished JSON text, so it is sent as it is, without parsing
    // and dumping it again.
    res.set_content(*obj, "application/json");
  }));

  http.Delete(R"(/v1/classes/([^/]+)/objects/([^/]+))",
              guarded([this](const httplib::Request& req, httplib::Response& res) {
                const ClassDef& cls = ClassFor(req.matches[1]);
                std::string id = ObjectIdFrom(req);
                Auth auth = Authenticate(req, false);
                CheckNoQuery(req);
                // The role is checked before ClaimNonce, so a refused delete does not spend the
                // nonce.
                if (auth.role != Role::Master) throw ApiError(403, "master_required", "deleting needs the master key");
                ClaimNonce(auth);
                mStore.Delete(cls, id, auth.nonceKey);
                Logger::Info("deleted", {{"class", cls.name}, {"objectId", id}});
                SendJson(res, 200, {{"objectId", id}});
              }));

  http.Post(R"(/v1/classes/([^/]+)/(query|count))", guarded([this](const httplib::Request& req, httplib::Response& res) {
    const ClassDef& cls = ClassFor(req.matches[1]);
    // The route pattern admits only the two words, so anything other than "count" is "query".
    bool count = req.matches[2] == "count";
    Auth auth = Authenticate(req, false);
    CheckNoQuery(req);
    QueryRequest q = RequestParser(cls, mLimits).ParseQuery(req.body, count);
    ClaimNonce(auth);
    if (count) {
      SendJson(res, 200, {{"count", mStore.Count(cls, q)}});
    } else {
      res.status = 200;
      // The store's result is already JSON text and is wrapped by concatenation, which avoids
      // building a document for a large result.
      res.set_content("{\"results\":" + mStore.Query(cls, q, mLimits.maxSkip) + "}", "application/json");
    }
  }));
}

// Runs on its own thread until Run sets mStopping. The lock is held while the flag is read and
// while waiting, and released during the store work so that a stop request need not wait to set
// the flag.
void Server::PurgeLoop() {
  std::unique_lock<std::mutex> lock(mStopMutex);
  int ticks = 0;
  while (!mStopping) {
    // A rank index that missed a write is rebuilt within seconds; nonces go once a minute.
    mStopCv.wait_for(lock, std::chrono::seconds(5));
    if (mStopping) break;
    lock.unlock();
    mStore.MaintainRankIndexes();
    // Twelve waits of 5 s make about a minute. The cutoff then lies 600 s back: a request stamped
    // 300 s ahead stays acceptable for 600 s, so its nonce must be kept that long.
    if (++ticks % 12 == 0) {
      try {
        // Two windows: a timestamp may lie one window in the future.
        mStore.PurgeNonces(Dates::NowMicros() - 2 * kReplayWindowSeconds * 1000000);
      } catch (const std::exception& e) {
        Logger::Error("nonce_purge", {{"message", e.what()}});
      }
    }
    // Taken again before the loop condition reads mStopping, so a stop that came during the work
    // is seen without another wait.
    lock.lock();
  }
}

bool Server::Run() {
  httplib::Server& http = *mHttp;
  int port = mSettings.port;
  if (port == 0) {
    // Port 0 asks the system for a free port. The number actually bound is what goes to the port
    // file and the log.
    port = http.bind_to_any_port(mSettings.listen);
    if (port < 0) return false;
  } else if (!http.bind_to_port(mSettings.listen, port)) {
    return false;
  }
  // httplib listens with a backlog of 5. A burst of new connections overflows it; their
  // handshakes are retried a second later, by when the connection's first keep-alive wait
  // has timed out and the client sees it closed. Listening again only deepens the queue.
  if (mListenSocket >= 0) ::listen(mListenSocket, SOMAXCONN);
  if (!mSettings.portFile.empty()) {
    // Written whole under a temporary name, so a reader never sees a half-written number.
    std::string tmp = mSettings.portFile + ".tmp";
    {
      // The inner scope closes the stream, and so flushes it, before the rename. As the port is
      // already bound, a client that reads the file can connect at once.
      std::ofstream out(tmp);
      out << port << "\n";
    }
    std::rename(tmp.c_str(), mSettings.portFile.c_str());
  }
  Logger::Info("listening", {{"address", mSettings.listen}, {"port", port}, {"backend", mStore.Backend()}});

  // Both threads inherit this thread's signal mask. With SIGINT and SIGTERM blocked throughout,
  // the signal stays pending for sigwait instead of killing the process.
  std::thread listener([&http] { http.listen_after_bind(); });
  std::thread purger([this] { PurgeLoop(); });

  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  int sig = 0;
  sigwait(&set, &sig);
  Logger::Info("stopping", {{"signal", sig == SIGINT ? "SIGINT" : "SIGTERM"}});

  // stop() closes the listening socket; listen_after_bind returns once the worker pool has
  // finished the requests it had accepted.
  http.stop();
  // Joined before the maintenance thread is told to stop, so the last requests have finished by
  // then.
  listener.join();
  {
    // Setting the flag under the mutex prevents a lost wake-up: PurgeLoop cannot test the flag,
    // miss the notification and then sleep for its full 5 s.
    std::lock_guard<std::mutex> lock(mStopMutex);
    mStopping = true;
  }
  mStopCv.notify_all();
  purger.join();
  Logger::Info("stopped");
  return true;
}

}  // namespace cmstore
