/*
 * Launches the server processes that the store tests talk to and clears away their scratch
 * folders. A caller makes a TempDir, gets a database target from BackendDatabase, and hands both
 * to StoreProcess, which writes a settings file when constructed and forks the store binary on
 * Start. The PostgreSQL server is one object for the whole process, so tests share it and get
 * separate databases on it. Child output goes to log files in the scratch folders, and error texts
 * and LogTail are read back from there. A folder must therefore outlive the process that uses it.
 */
#include "StoreHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "StoreClient.h"

namespace cmtest {

namespace fs = std::filesystem;

namespace {

const char* kPgBin = "/usr/lib/postgresql/15/bin";

// A file that does not exist gives an empty string, not an error. StoreProcess::Start relies on
// this while it polls for the port file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs argv (as uid/gid when given), output to logFile; returns the exit status or -1.
int RunCommand(const std::vector<std::string>& argv, const std::string& logFile, uid_t uid, gid_t gid, bool drop) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Opened for append because initdb and every pg_ctl attempt share one log; truncating would
    // lose the earlier output that the error texts quote.
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (drop) {
      // Groups and gid go first: once setuid has given up root, the process may no longer change
      // them. A failure exits with 126 instead of running the command as root.
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(126);
    }
    // The caller's folder may be closed to "nobody" (a checkout under /root); PostgreSQL
    // refuses to start in a folder it cannot read.
    if (::chdir("/") != 0) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Binding to port 0 makes the kernel choose a free port, and getsockname reads it back. The close
// releases it again, so another process can take it before the caller does. Returns 0 when the
// bind fails.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

std::string BackendDatabase(const std::string& backend, const TempDir& dir, std::string& error) {
  if (backend != "postgresql") return dir.Path() + "/store.sqlite3";
  auto& pg = PostgresServer::Shared();
  if (!pg.Ok()) {
    error = "the test PostgreSQL server could not start: " + pg.Error();
    return "";
  }
  std::string url = pg.CreateDatabase();
  if (url.empty()) error = pg.Error();
  return url;
}

// mkdtemp fills in the X's in place, so the template has to be a writable array. On failure mPath
// stays empty and the destructor removes nothing.
TempDir::TempDir() {
  char tmpl[] = "/tmp/cm-store-XXXXXX";
  char* p = ::mkdtemp(tmpl);
  mPath = p ? p : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!mPath.empty()) fs::remove_all(mPath, ec);
}

std::string StoreBinary() {
  // The store is built into the same bin folder as the test and bench programs.
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = self.parent_path() / "cindermount-store";
    if (fs::exists(beside)) return beside.string();
  }
  // Fallback when no store lies beside the running program: with CM_BINARY_DIR=/b the result is
  // /b/bin/cindermount-store, and without it ./bin/cindermount-store.
  const char* dir = std::getenv("CM_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/bin/cindermount-store";
}

PostgresServer& PostgresServer::Shared() {
  // Constructed at the first call and destroyed at normal process exit, which stops the server. A
  // failed start is not tried again; later callers see the same error.
  static PostgresServer server;
  return server;
}

PostgresServer::PostgresServer() { mOk = Start(); }

bool PostgresServer::Start() {
  if (!fs::exists(std::string(kPgBin) + "/initdb")) {
    mError = std::string("PostgreSQL 15 is not installed (") + kPgBin + "/initdb missing)";
    return false;
  }
  char tmpl[] = "/tmp/cm-pg-XXXXXX";
  char* p = ::mkdtemp(tmpl);
  if (!p) {
    mError = "cannot create a temp folder";
    return false;
  }
  // Set before the steps that can fail, so that the destructor removes the folder after a partial
  // start too.
  mBase = p;
  // initdb and postgres refuse to run as root: drop to "nobody" and give it the folder.
  bool drop = ::geteuid() == 0;
  uid_t uid = 0;
  gid_t gid = 0;
  if (drop) {
    passwd* pw = ::getpwnam("nobody");
    if (!pw) {
      mError = "running as root but there is no user 'nobody' to run PostgreSQL as";
      return false;
    }
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    if (::chown(mBase.c_str(), uid, gid) != 0) {
      mError = "cannot hand " + mBase + " to nobody";
      return false;
    }
  }
  ::chmod(mBase.c_str(), 0700);
  std::string log = mBase + "/setup.log";
  // With trust authentication no password is needed, so the URLs from CreateDatabase name only the
  // user. The C locale sorts text by byte value, as std::string comparison does.
  int rc = RunCommand({std::string(kPgBin) + "/initdb", "-D", mBase + "/data", "-U", "cm", "--auth=trust", "-E", "UTF8",
                       "--locale=C", "--no-sync"},
                      log, uid, gid, drop);
  if (rc != 0) {
    mError = "initdb failed (" + std::to_string(rc) + "): " + ReadAll(log);
    return false;
  }
  // Each attempt takes a new port, since the previous one may have been claimed between FreePort
  // and the server's own bind.
  for (int attempt = 0; attempt < 5; ++attempt) {
    mPort = FreePort();
    std::string opts = "-p " + std::to_string(mPort) + " -k " + mBase +
                       " -c listen_addresses=127.0.0.1 -c fsync=on -c synchronous_commit=on"
                       " -c shared_buffers=16MB -c max_connections=60";
    rc = RunCommand({std::string(kPgBin) + "/pg_ctl", "-D", mBase + "/data", "-l", mBase + "/server.log", "-w", "-t",
                     "30", "-o", opts, "start"},
                    log, uid, gid, drop);
    if (rc == 0) return true;
  }
  mError = "pg_ctl start failed: " + ReadAll(log) + ReadAll(mBase + "/server.log");
  return false;
}

PostgresServer::~PostgresServer() {
  if (mBase.empty()) return;
  if (mOk) {
    bool drop = ::geteuid() == 0;
    passwd* pw = drop ? ::getpwnam("nobody") : nullptr;
    // Immediate mode skips the orderly shutdown, which is fine for data about to be deleted; -w
    // waits so that the server is gone before its folder is.
    RunCommand({std::string(kPgBin) + "/pg_ctl", "-D", mBase + "/data", "-m", "immediate", "-w", "stop"},
               mBase + "/setup.log", pw ? pw->pw_uid : 0, pw ? pw->pw_gid : 0, drop && pw);
  }
  std::error_code ec;
  fs::remove_all(mBase, ec);
}

std::string PostgresServer::CreateDatabase() {
  if (!mOk) return "";
  std::string base = "postgresql://cm@127.0.0.1:" + std::to_string(mPort);
  PGconn* conn = PQconnectdb((base + "/postgres").c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    mError = std::string("cannot connect to the test PostgreSQL: ") + PQerrorMessage(conn);
    PQfinish(conn);
    return "";
  }
  // The counter gives cmtest1, cmtest2 and so on. The databases are not dropped one by one; they
  // go with the cluster's folder.
  std::string name = "cmtest" + std::to_string(++mDatabases);
  PGresult* res = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
  if (!ok) mError = std::string("CREATE DATABASE failed: ") + PQerrorMessage(conn);
  PQclear(res);
  PQfinish(conn);
  return ok ? base + "/" + name : "";
}

StoreProcess::StoreProcess(std::string database, std::string workDir, StoreKeys keys)
    : mDatabase(std::move(database)), mDir(std::move(workDir)), mKeys(std::move(keys)) {
  mSettings = mDir + "/settings.json";
  mLog = mDir + "/store.log";
  mPortFile = mDir + "/port";
  // Port 0 leaves the choice to the system; Start learns the real number from the port file, and
  // it can differ after each start.
  nlohmann::json s{{"listen", "127.0.0.1"},
                   {"port", 0},
                   {"database", mDatabase},
                   {"app_key", mKeys.appKey},
                   {"master_key", mKeys.masterKey},
                   {"installation_key", mKeys.installationKey},
                   {"threads", 8}};
  std::ofstream(mSettings) << s.dump(2);
}

void StoreProcess::SetSetting(const std::string& key, const std::string& value) {
  nlohmann::json s;
  {
    // The inner scope closes the reader before the same file is truncated for writing.
    std::ifstream in(mSettings);
    in >> s;
  }
  s[key] = value;
  std::ofstream(mSettings) << s.dump(2);
}

StoreProcess::~StoreProcess() {
  if (mPid > 0) {
    Kill(SIGKILL);
    Wait();
  }
}

bool StoreProcess::Start() {
  ++mStarts;
  std::error_code ec;
  // A port file left by an earlier run would send the probe below to the old port.
  fs::remove(mPortFile, ec);
  mPid = ::fork();
  if (mPid < 0) return false;
  if (mPid == 0) {
    int fd = ::open(mLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    std::string bin = StoreBinary();
    ::execl(bin.c_str(), bin.c_str(), "serve", "--settings", mSettings.c_str(), "--port-file", mPortFile.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // A child that ends early, for example with 127 when the binary cannot be executed, stops the
    // wait at once. It is reaped here, so mPid is cleared to keep the destructor from signalling
    // that pid.
    if (::waitpid(mPid, &status, WNOHANG) == mPid) {
      mPid = -1;
      return false;
    }
    std::string port = ReadAll(mPortFile);
    if (!port.empty()) {
      mPort = std::atoi(port.c_str());
      cmstore::StoreClient probe("127.0.0.1", mPort, {});
      if (probe.Send("GET", "/v1/health", std::string()).status == 200) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // On a timeout mPid stays set, so the destructor still kills and reaps the child.
  return false;
}

void StoreProcess::Kill(int signal) {
  if (mPid > 0) ::kill(mPid, signal);
}

int StoreProcess::Wait() {
  if (mPid <= 0) return -1;
  int status = 0;
  ::waitpid(mPid, &status, 0);
  mPid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string StoreProcess::LogTail() const {
  std::string all = ReadAll(mLog);
  return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
}

}  // namespace cmtest
