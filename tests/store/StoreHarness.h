#pragma once
// Starts the real cindermount-store (and, for the PostgreSQL runs, a private PostgreSQL
// server) for the store's tests and load tool.

#include <sys/types.h>

#include <string>

namespace cmtest {

// A scratch folder under /tmp, removed with its contents on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

// A throw-away PostgreSQL 15 cluster on a free loopback port. As root it runs as "nobody",
// since initdb refuses to run as root.
class PostgresServer {
 public:
  // One per process, started on first use; Error() says why when it could not start.
  static PostgresServer& Shared();

  bool Ok() const { return mOk; }
  const std::string& Error() const { return mError; }
  // A new empty database; returns its URL, or "" with Error() set.
  std::string CreateDatabase();
  ~PostgresServer();

 private:
  PostgresServer();
  bool Start();

  bool mOk = false;
  std::string mError;
  std::string mBase;
  int mPort = 0;
  int mDatabases = 0;
};

struct StoreKeys {
  std::string appKey = "test-app-key-0123456789";
  std::string masterKey = "test-master-key-0123456789";
  std::string installationKey = "test-installation-key-0123456789";
};

// One cindermount-store serve process on a free loopback port.
class StoreProcess {
 public:
  StoreProcess(std::string database, std::string workDir, StoreKeys keys = StoreKeys());
  ~StoreProcess();

  // Changes one string setting in the settings file (takes effect at the next Start).
  void SetSetting(const std::string& key, const std::string& value);
  // Starts and waits until /v1/health answers; false (and LogTail()) if it does not.
  bool Start();
  void Kill(int signal);
  // Waits for the process to end; returns its exit status, or -1 if it was killed by a signal.
  int Wait();
  bool Running() const { return mPid > 0; }

  int Port() const { return mPort; }
  pid_t Pid() const { return mPid; }
  const StoreKeys& Keys() const { return mKeys; }
  const std::string& SettingsPath() const { return mSettings; }
  std::string LogTail() const;

 private:
  std::string mDatabase, mDir, mSettings, mLog, mPortFile;
  StoreKeys mKeys;
  pid_t mPid = -1;
  int mPort = 0;
  int mStarts = 0;
};

std::string StoreBinary();
// The database a test of one backend runs on: a new database on the shared PostgreSQL server
// for "postgresql", else a SQLite file in dir. "" with the reason in error when PostgreSQL
// could not give one; callers fail then, never skip, so no backend goes untested unnoticed.
std::string BackendDatabase(const std::string& backend, const TempDir& dir, std::string& error);
// A loopback port that was free a moment ago, for servers that need a number given.
int FreePort();

}  // namespace cmtest
