// cindermount-store: serve the data store, or run operator commands against a running one.

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltinSchema.h"
#include "Database.h"
#include "Logger.h"
#include "ObjectStore.h"
#include "Server.h"
#include "Settings.h"
#include "StoreClient.h"

using namespace cmstore;

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  cindermount-store serve [--data-dir DIR | --settings FILE] [--listen ADDR] [--port N]\n"
               "                          [--database PATH|URL] [--schema FILE] [--port-file FILE]\n"
               "  cindermount-store admin [--data-dir DIR | --settings FILE] [--url http://HOST:PORT] COMMAND\n"
               "      top [N] | ban OBJECT_ID | unban OBJECT_ID | penalty OBJECT_ID LEVEL | delete OBJECT_ID\n");
}

// A port of -1 means the flag was not given, which keeps 0 usable as a real value. The words that
// are not options collect in rest: for admin, the command followed by its arguments.
struct Options {
  std::string dataDir, settingsFile, listen, database, schema, portFile, url;
  int port = -1;
  std::vector<std::string> rest;
};

// Returns false for an unknown option or one whose value is missing, and main then prints the
// usage. A repeated option overwrites the earlier value.
bool ParseOptions(int argc, char** argv, int first, Options& o) {
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    // Captures i by reference, so taking a value also moves the loop past it.
    auto next = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string port;
    if (a == "--data-dir") {
      if (!next(o.dataDir)) return false;
    } else if (a == "--settings") {
      if (!next(o.settingsFile)) return false;
    } else if (a == "--listen") {
      if (!next(o.listen)) return false;
    } else if (a == "--database") {
      if (!next(o.database)) return false;
    } else if (a == "--schema") {
      if (!next(o.schema)) return false;
    } else if (a == "--port-file") {
      if (!next(o.portFile)) return false;
    } else if (a == "--url") {
      if (!next(o.url)) return false;
    } else if (a == "--port") {
      if (!next(port)) return false;
      o.port = std::atoi(port.c_str());
    } else if (a.rfind("--", 0) == 0) {
      // Only a double dash marks an option; a word such as -5 is kept as a plain argument.
      return false;
    } else {
      o.rest.push_back(a);
    }
  }
  return true;
}

// Builds the settings in rising priority: file, environment, command line. An explicit settings
// file wins over a data folder, and no keys are created for it even when createKeys is true.
Settings LoadSettings(const Options& o, bool createKeys) {
  Settings s;
  if (!o.settingsFile.empty()) {
    s = Settings::Load(o.settingsFile, false);
  } else if (!o.dataDir.empty()) {
    // The result is ignored because the folder normally exists after the first start. Mode 0700
    // keeps other users away from the keys and the database inside.
    if (createKeys) ::mkdir(o.dataDir.c_str(), 0700);
    s = Settings::Load(o.dataDir + "/settings.json", createKeys);
    // This default is set before the environment and the flags are applied, so either can still
    // replace it.
    if (s.database.empty()) s.database = o.dataDir + "/store.sqlite3";
  }
  s.ApplyEnvironment();
  if (!o.listen.empty()) s.listen = o.listen;
  // Testing for >= 0 rather than > 0 lets --port 0 through.
  if (o.port >= 0) s.port = o.port;
  if (!o.database.empty()) s.database = o.database;
  if (!o.schema.empty()) s.schema = o.schema;
  if (!o.portFile.empty()) s.portFile = o.portFile;
  return s;
}

// Throws when the file cannot be opened, which main logs before exiting with 1. An empty file
// gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Opens the database, migrates it and only then starts the server, so no request meets an old
// table layout. The locals are destroyed in reverse order: the server goes first, then the store,
// then the database connection source the store was built on.
int Serve(const Options& o) {
  // Blocked before any thread starts, so only Server::Run's sigwait sees them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // With SIGPIPE ignored, writing to a connection the peer has closed returns an error instead of
  // ending the process.
  signal(SIGPIPE, SIG_IGN);

  Settings settings = LoadSettings(o, true);
  settings.Check();
  // Without a schema path the built-in text is parsed, so both cases go through the same parser.
  Schema schema = Schema::Parse(settings.schema.empty() ? std::string(kBuiltinSchema) : ReadFile(settings.schema));
  auto db = Database::Open(settings.database);
  ObjectStore store(*db, schema, static_cast<size_t>(settings.threads));
  store.Migrate();
  if (settings.rankIndex != "off") store.EnableRankIndexes();
  Server server(settings, schema, store);
  if (!server.Run()) {
    Logger::Error("bind_failed", {{"address", settings.listen}, {"port", settings.port}});
    return 1;
  }
  return 0;
}

// Runs one command and returns the exit code: 0 for a 2xx answer, 1 for no answer or another
// status, 2 for wrong usage.
int Admin(const Options& o) {
  // Only a store makes keys; an operator command on a folder without them is a mistake.
  Settings settings = LoadSettings(o, false);
  if (settings.masterKey.empty() || settings.appKey.empty()) throw std::runtime_error("admin needs app_key and master_key");
  std::string host = "127.0.0.1";
  int port = settings.port;
  if (o.url.empty() && !o.dataDir.empty()) {
    // A store started with --port 0 --port-file DIR/port (as scripts/run.sh does).
    std::ifstream portFile(o.dataDir + "/port");
    int written = 0;
    // A positive number in the port file replaces the port from the settings and from --port; a
    // missing or unreadable file leaves it alone.
    if (portFile >> written && written > 0) port = written;
  }
  if (!o.url.empty()) {
    // The scheme and anything after the first slash are dropped before the colon is searched. For
    // example store:8080/v1 becomes store:8080, giving host store and port 8080, while plain store
    // gives port 80.
    std::string u = o.url;
    if (u.rfind("http://", 0) == 0) u = u.substr(7);
    if (auto slash = u.find('/'); slash != std::string::npos) u = u.substr(0, slash);
    if (auto colon = u.rfind(':'); colon != std::string::npos) {
      host = u.substr(0, colon);
      port = std::atoi(u.c_str() + colon + 1);
    } else {
      host = u;
      port = 80;
    }
  }
  if (o.rest.empty()) {
    Usage();
    return 2;
  }
  // The installation id stays empty so that Send signs with the master key and adds the master
  // header.
  StoreClient client(host, port, {settings.appKey, "", "", settings.masterKey});
  const std::string base = "/v1/classes/RankingDataClass";
  const std::string& cmd = o.rest[0];
  StoreClient::Response r;
  if (cmd == "top") {
    int n = o.rest.size() > 1 ? std::atoi(o.rest[1].c_str()) : 20;
    r = client.Send("POST", base + "/query",
                    nlohmann::json{{"order", {"-score", "-coin", "-updateDate"}}, {"limit", n}});
    // Another status falls through to the shared handling at the end, which prints the store's
    // answer or reports that none came.
    if (r.status == 200) {
      int rank = 0;
      std::printf("%-5s %-16s %-10s %-6s %-5s %-3s %-3s %s\n", "rank", "objectId", "uuid1", "score", "coin", "ng",
                  "pen", "name");
      for (const auto& obj : r.body["results"]) {
        // The rank is just the position in the answer, so equal scores still get different
        // numbers. Fields absent from an object print as 0, no or an empty name. The long long
        // defaults make value() return the type that %lld expects.
        std::printf("%-5d %-16s %-10lld %-6lld %-5lld %-3s %-3lld %s\n", ++rank, obj.value("objectId", "").c_str(),
                    obj.value("uuid1", 0LL), obj.value("score", 0LL), obj.value("coin", 0LL),
                    obj.value("ng_flg", false) ? "yes" : "no", obj.value("penalty_level", 0LL),
                    obj.value("name", "").c_str());
      }
      return 0;
    }
  } else if ((cmd == "ban" || cmd == "unban") && o.rest.size() == 2) {
    r = client.Send("PUT", base + "/objects/" + o.rest[1], nlohmann::json{{"ng_flg", cmd == "ban"}});
  } else if (cmd == "penalty" && o.rest.size() == 3) {
    r = client.Send("PUT", base + "/objects/" + o.rest[1],
                    nlohmann::json{{"penalty_level", std::atoi(o.rest[2].c_str())}});
  } else if (cmd == "delete" && o.rest.size() == 2) {
    // An explicit std::string picks the overload that sends the body as it is, here with no bytes.
    r = client.Send("DELETE", base + "/objects/" + o.rest[1], std::string());
  } else {
    Usage();
    return 2;
  }
  if (r.status == 0) {
    std::fprintf(stderr, "no answer from the store at %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("%s\n", r.raw.c_str());
  // Integer division keeps the status class: 204 / 100 is 2 and gives 0, while 404 / 100 is 4 and
  // gives 1.
  return r.status / 100 == 2 ? 0 : 1;
}

}  // namespace

// Checks the mode before parsing, so options are read only for a known one. Standard exceptions
// from either mode end up here as a fatal log entry and exit code 1.
int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  std::string mode = argv[1];
  Options o;
  if ((mode != "serve" && mode != "admin") || !ParseOptions(argc, argv, 2, o)) {
    Usage();
    return 2;
  }
  try {
    return mode == "serve" ? Serve(o) : Admin(o);
  } catch (const std::exception& e) {
    Logger::Error("fatal", {{"message", e.what()}});
    return 1;
  }
}
