// Bounded loopback load on a real cindermount-store holding N ranking entries (default
// 100,000): top ten, rank count, around list at random depth, the upload's lookup and the
// upload itself, with 1, 4 and 16 client threads (one keep-alive connection each), side by
// side with redis-benchmark against a Redis sorted set of the same size. Every run is bounded
// in requests (fixed iterations) and in time (a watchdog that also stops the servers).
//
//   bench_store_load [--benchmark_filter=...]
//   CM_BENCH_STORE_ENTRIES=100000         entries seeded
//   CM_BENCH_STORE_BACKENDS=sqlite,postgresql
//   CM_BENCH_STORE_THREADS=1,4,16         client thread counts
//   CM_BENCH_STORE_SEED=20261223          seed of the score draw
//   CM_BENCH_STORE_CACHE=<dir>            keep seeded databases there and reuse them
//   CM_BENCH_STORE_SECONDS=<n>            time bound (default 600 s plus 150 s per million)
//   CM_BENCH_STORE_RANK_INDEX=auto|on|off the store's rank_index setting
//   CM_BENCH_STORE_PG_OPTIONS="-c ..."    extra postgres options for the measured cluster
//   CM_BENCH_REDIS=0                      leave Redis out
//   CM_BENCH_REDIS_REQUESTS=100000        requests per redis-benchmark run

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuiltinSchema.h"
#include "Database.h"
#include "ObjectStore.h"
#include "Signer.h"
#include "StoreClient.h"
#include "StoreHarness.h"

using cmstore::StoreClient;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

std::string EnvText(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// ---- children the watchdog must stop ---------------------------------------------------

std::atomic<pid_t> gRedisPid{-1};
std::atomic<pid_t> gStorePids[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // one per backend
std::mutex gPgMutex;
std::vector<std::string> gPgDataDirs;  // clusters running; stopped on the watchdog path too
std::vector<std::string> gScratch;     // temp folders (copies of large databases) removed there too

void AddScratch(const std::string& dir) {
  std::lock_guard lock(gPgMutex);
  gScratch.push_back(dir);
}

void StopChildrenNow() {
  if (pid_t p = gRedisPid.load(); p > 0) ::kill(p, SIGKILL);
  for (auto& s : gStorePids) {
    if (pid_t p = s.load(); p > 0) ::kill(p, SIGKILL);
  }
  std::lock_guard lock(gPgMutex);
  for (const auto& dir : gPgDataDirs) {
    std::ifstream pidFile(dir + "/postmaster.pid");
    long pid = 0;
    if (pidFile >> pid && pid > 0) ::kill(static_cast<pid_t>(pid), SIGQUIT);  // immediate shutdown
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (const auto& dir : gScratch) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

// ---- processes ---------------------------------------------------------------------------

struct RunOptions {
  bool asNobody = false;
  std::string logFile;      // stdout and stderr appended here ("" : /dev/null)
  std::string input;        // written to stdin
  std::string* output = nullptr;  // stdout captured here instead of the log
};

// Runs argv (PATH lookup), waits, returns the exit status (-1 when killed or not started).
int Run(const std::vector<std::string>& argv, const RunOptions& o = RunOptions()) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (!o.input.empty() && ::pipe(in) != 0) return -1;
  if (o.output && ::pipe(out) != 0) return -1;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int log = ::open(o.logFile.empty() ? "/dev/null" : o.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    if (in[0] >= 0) {
      ::dup2(in[0], 0);
      ::close(in[1]);
    }
    if (out[1] >= 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
    }
    if (o.asNobody) {
      passwd* pw = ::getpwnam("nobody");
      if (!pw || ::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0) ::_exit(126);
      if (::chdir("/") != 0) ::_exit(126);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  if (in[0] >= 0) {
    ::close(in[0]);
    size_t at = 0;
    while (at < o.input.size()) {
      ssize_t n = ::write(in[1], o.input.data() + at, o.input.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(in[1]);
  }
  if (out[0] >= 0) {
    ::close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) o.output->append(buf, static_cast<size_t>(n));
    ::close(out[0]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunOptions Logged(const std::string& log) {
  RunOptions o;
  o.logFile = log;
  return o;
}

RunOptions AsNobody(const std::string& log) {
  RunOptions o = Logged(log);
  o.asNobody = true;
  return o;
}

bool OnPath(const std::string& name) {
  std::stringstream path(EnvText("PATH", "/usr/bin:/bin"));
  for (std::string dir; std::getline(path, dir, ':');) {
    if (::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string Thousands(double v) {
  long long n = std::llround(v);
  std::string s = std::to_string(n), out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i && (s.size() - i) % 3 == 0) out += ",";
    out += s[i];
  }
  return out;
}

// ---- the seeded data -----------------------------------------------------------------------

// Scores like a game's: most runs end low, few go far; many ties.
int DrawScore(std::mt19937& rng) {
  std::exponential_distribution<double> d(1.0 / 80.0);
  return std::min(9999, static_cast<int>(d(rng)));
}

// The k-th seeded entry, drawn in order from the seed.
struct Entry {
  int score = 0, coin = 0, level = 0;
  bool banned = false;
};

class Generator {
 public:
  explicit Generator(unsigned seed) : mRng(seed) {}
  Entry Next() {
    Entry e;
    e.score = DrawScore(mRng);
    e.coin = e.score / 10 + mPercent(mRng) % 5;
    // A few entries are penalised or banned, as moderation leaves them.
    int p = mPercent(mRng);
    e.banned = p < 5;
    e.level = p >= 5 && p < 15 ? 1 + p % 3 : 0;
    return e;
  }

 private:
  std::mt19937 mRng;
  std::uniform_int_distribution<int> mPercent{0, 999};
};

constexpr int kUuidBase = 1000000000;  // uuid1 = base + k stays within a 32-bit INTEGER

// Sums the database must hold for N entries from this seed: the check that a cached
// database is the one this run would have seeded.
struct Fingerprint {
  std::int64_t rows = 0, scores = 0, coins = 0, banned = 0, levels = 0, uuids = 0;
  bool operator==(const Fingerprint&) const = default;
  std::string Text() const {
    return "rows " + std::to_string(rows) + ", score sum " + std::to_string(scores) + ", coin sum " +
           std::to_string(coins) + ", banned " + std::to_string(banned) + ", level sum " + std::to_string(levels) +
           ", uuid sum " + std::to_string(uuids);
  }
};

Fingerprint Expected(int entries, unsigned seed) {
  Generator g(seed);
  Fingerprint f;
  for (int k = 0; k < entries; ++k) {
    Entry e = g.Next();
    f.rows++;
    f.scores += e.score;
    f.coins += e.coin;
    f.banned += e.banned ? 1 : 0;
    f.levels += e.level;
    f.uuids += k;
  }
  return f;
}

Fingerprint Measured(cmstore::Database& db) {
  auto conn = db.Connect();
  using cmstore::ColumnType;
  auto rows = conn->Query(
      "SELECT COUNT(*), SUM(\"score\"), SUM(\"coin\"), SUM(CASE WHEN \"ng_flg\" THEN 1 ELSE 0 END), "
      "SUM(\"penalty_level\"), SUM(\"uuid1\" - " + std::to_string(kUuidBase) + ") FROM \"c_RankingDataClass\"",
      {}, std::vector<ColumnType>(6, ColumnType::Int));
  Fingerprint f;
  if (rows.empty()) return f;
  auto get = [&](size_t i) { return cmstore::IsNull(rows[0][i]) ? 0 : std::get<std::int64_t>(rows[0][i]); };
  f = {get(0), get(1), get(2), get(3), get(4), get(5)};
  return f;
}

json Upload(int score, int coin) {
  return {{"eng_flg", true},         {"version_code", 10}, {"total_play_time", 3600}, {"total_play_num", 40},
          {"total_coin_num", 900},   {"name", "knight"},   {"score", score},          {"coin", coin},
          {"time", score / 3 + 5},   {"info", 1051208307}};
}

// ---- a PostgreSQL cluster of the tool's own, so its data folder can be cached -------------

const char* kPgBin = "/usr/lib/postgresql/15/bin";
int gPgConnections = 104;  // the store's pool and listener, the registrations, the tool's checks

class BenchPostgres {
 public:
  BenchPostgres() {
    char tmpl[] = "/tmp/cm-benchpg-XXXXXX";
    char* p = ::mkdtemp(tmpl);
    mBase = p ? p : "";
    if (p) AddScratch(mBase);
  }
  ~BenchPostgres() {
    Stop();
    std::error_code ec;
    if (!mBase.empty()) fs::remove_all(mBase, ec);
  }
  BenchPostgres(const BenchPostgres&) = delete;
  BenchPostgres& operator=(const BenchPostgres&) = delete;

  std::string DataDir() const { return mBase + "/data"; }
  const std::string& Error() const { return mError; }

  // Either a new cluster (initdb) or the data folder copied from the cache.
  bool Prepare(const std::string& fromCache) {
    if (mBase.empty()) return Fail("cannot create a temp folder");
    // initdb and postgres refuse to run as root: they run as "nobody", which owns the folder.
    passwd* pw = ::getpwnam("nobody");
    if (!pw) return Fail("there is no user 'nobody' to run PostgreSQL as");
    if (::chown(mBase.c_str(), pw->pw_uid, pw->pw_gid) != 0) return Fail("cannot hand " + mBase + " to nobody");
    ::chmod(mBase.c_str(), 0700);
    if (!fromCache.empty()) {
      if (Run({"cp", "-a", fromCache, DataDir()}, Logged(mBase + "/setup.log")) != 0) return Fail("cannot copy " + fromCache);
      return true;
    }
    if (Run({std::string(kPgBin) + "/initdb", "-D", DataDir(), "-U", "cm", "--auth=trust", "-E", "UTF8", "--locale=C",
             "--no-sync"},
            AsNobody(mBase + "/setup.log")) != 0) {
      return Fail("initdb failed, see " + mBase + "/setup.log");
    }
    return true;
  }

  // Measured as the test harness runs it (durable commits, small shared buffers) plus any
  // options asked for; seeding gets room for its one large transaction.
  enum class Mode { Measure, Seed, Trim };
  bool Start(int maxConnections, Mode mode) {
    mPort = cmtest::FreePort();
    // No recycling while seeding: recycled segments would stay in the folder as future WAL.
    const char* modeOpts = mode == Mode::Seed   ? " -c shared_buffers=2GB -c max_wal_size=20GB -c checkpoint_timeout=1h -c wal_recycle=off"
                           : mode == Mode::Trim ? " -c shared_buffers=16MB -c min_wal_size=32MB -c max_wal_size=64MB"
                                                : nullptr;
    std::string opts = "-p " + std::to_string(mPort) + " -k " + mBase +
                       " -c listen_addresses=127.0.0.1 -c fsync=on -c synchronous_commit=on -c max_connections=" +
                       std::to_string(maxConnections) +
                       (modeOpts ? std::string(modeOpts)
                                 : " -c shared_buffers=16MB " + EnvText("CM_BENCH_STORE_PG_OPTIONS", ""));
    {
      std::lock_guard lock(gPgMutex);
      gPgDataDirs.push_back(DataDir());
    }
    if (Run({std::string(kPgBin) + "/pg_ctl", "-D", DataDir(), "-l", mBase + "/server.log", "-w", "-t", "300", "-o", opts,
             "start"},
            AsNobody(mBase + "/setup.log")) != 0) {
      return Fail("pg_ctl start failed, see " + mBase + "/server.log");
    }
    mRunning = true;
    return true;
  }

  void Stop() {
    if (!mRunning) return;
    Run({std::string(kPgBin) + "/pg_ctl", "-D", DataDir(), "-m", "fast", "-w", "-t", "300", "stop"},
        AsNobody(mBase + "/setup.log"));
    mRunning = false;
    std::lock_guard lock(gPgMutex);
    gPgDataDirs.erase(std::remove(gPgDataDirs.begin(), gPgDataDirs.end(), DataDir()), gPgDataDirs.end());
  }

  std::string Url(const std::string& database) const {
    return "postgresql://cm@127.0.0.1:" + std::to_string(mPort) + "/" + database;
  }

  bool Exec(const std::string& database, const std::string& sql) {
    PGconn* conn = PQconnectdb(Url(database).c_str());
    PGresult* res = PQexec(conn, sql.c_str());
    bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
    if (!ok) mError = sql + ": " + PQerrorMessage(conn);
    PQclear(res);
    PQfinish(conn);
    return ok;
  }

 private:
  bool Fail(const std::string& why) {
    mError = why;
    return false;
  }
  std::string mBase, mError;
  int mPort = 0;
  bool mRunning = false;
};

// ---- one backend under load ----------------------------------------------------------------

struct Owned {
  std::string objectId;
  int uuid1 = 0, uuid2 = 0;
};

struct Fixture {
  std::string backend;
  int entries = 0;
  unsigned seed = 0;
  int installations = 0;
  size_t slot = 0;  // in gStorePids
  std::unique_ptr<cmtest::TempDir> dir;
  std::unique_ptr<BenchPostgres> pg;
  std::string database;  // file path or URL
  std::unique_ptr<cmtest::StoreProcess> store;
  int port = 0;
  std::vector<StoreClient::Credentials> creds;  // one per client thread
  std::vector<std::vector<Owned>> owned;        // a sample of each installation's entries
  // Figures of the start on the seeded database.
  double restartSeconds = 0, rebuildSeconds = -1;
  std::string rankIndexLine, memoryAfterStart, memoryAtEnd;
  long hwmKb = 0;
};

std::string SchemaHash() { return cmstore::Signer::Sha256Hex(cmstore::kBuiltinSchema); }

// The cache folder of one seeded database: everything that decides its contents is in the name
// and again in the manifest inside it.
std::string CacheKey(const Fixture& f) {
  return f.backend + "-n" + std::to_string(f.entries) + "-seed" + std::to_string(f.seed) + "-i" +
         std::to_string(f.installations) + "-schema" + SchemaHash().substr(0, 12);
}

json ManifestFor(const Fixture& f) {
  return {{"format", 1},
          {"backend", f.backend},
          {"entries", f.entries},
          {"seed", f.seed},
          {"installations", f.installations},
          {"schema_sha256", SchemaHash()},
          {"generator", "exponential(1/80) scores capped at 9999, coin score/10+0..4, 0.5% banned, 1% per level 1..3"}};
}

long ReadKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return 0;
}

// VmHWM counts mapped file pages too (once per mapping): RssAnon is the store's own memory.
std::string Memory(pid_t pid) {
  return "VmHWM " + std::to_string(ReadKb(pid, "VmHWM:") / 1024) + " MB, VmRSS " +
         std::to_string(ReadKb(pid, "VmRSS:") / 1024) + " MB (RssAnon " + std::to_string(ReadKb(pid, "RssAnon:") / 1024) +
         " MB, RssFile " + std::to_string(ReadKb(pid, "RssFile:") / 1024) + " MB)";
}

// Starts the store and waits for its health, also past the harness's 20 s start bound: a large
// rank index is built before the store listens.
bool StartStore(Fixture& f, int boundSeconds) {
  auto started = Clock::now();
  bool ok = f.store->Start();
  gStorePids[f.slot] = f.store->Pid();
  if (!ok && f.store->Running()) {
    std::string portFile = f.dir->Path() + "/port";
    while (Since(started) < boundSeconds) {
      std::ifstream in(portFile);
      int port = 0;
      if (in >> port && port > 0) {
        StoreClient probe("127.0.0.1", port, {});
        if (probe.Send("GET", "/v1/health", std::string()).status == 200) {
          f.port = port;
          return true;
        }
      }
      int status = 0;
      if (::waitpid(f.store->Pid(), &status, WNOHANG) == f.store->Pid()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  f.port = f.store->Port();
  return ok;
}

void StopStore(Fixture& f) {
  f.store->Kill(SIGTERM);
  f.store->Wait();
  gStorePids[f.slot] = -1;
}

bool Fail(const std::string& backend, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", backend.c_str(), why.c_str());
  return false;
}

// Seeds the fresh database through the store's own bulk import (one transaction), then
// refreshes the planner statistics as a store that has run a while has them.
bool Seed(Fixture& f) {
  // Installations register through the running store, as a game's do.
  if (!StartStore(f, 120)) return Fail(f.backend, "the store did not start:\n" + f.store->LogTail());
  for (int t = 0; t < f.installations; ++t) {
    StoreClient c("127.0.0.1", f.port, {f.store->Keys().appKey, "", "", ""});
    if (!c.Register()) return Fail(f.backend, "registering an installation failed");
    f.creds.push_back(c.Creds());
  }
  StopStore(f);

  auto start = Clock::now();
  cmstore::Schema schema = cmstore::Schema::Parse(cmstore::kBuiltinSchema);
  const cmstore::ClassDef& cls = *schema.FindClass("RankingDataClass");
  auto column = [&](const char* name) { return cls.Find(name); };
  const cmstore::ColumnDef* cols[] = {column("uuid1"),          column("uuid2"),          column("ng_flg"),
                                      column("penalty_level"),  column("eng_flg"),        column("version_code"),
                                      column("total_play_time"), column("total_play_num"), column("total_coin_num"),
                                      column("name"),           column("score"),          column("coin"),
                                      column("time"),           column("info")};
  for (const auto* c : cols) {
    if (!c) return Fail(f.backend, "the ranking class lacks a column the tool fills");
  }
  {
    auto database = cmstore::Database::Open(f.database);
    cmstore::ObjectStore objects(*database, schema);
    Generator g(f.seed);
    int k = 0;
    objects.Import(cls, [&](std::string& owner, cmstore::WriteRequest& req) {
      if (k == f.entries) return false;
      Entry e = g.Next();
      owner = f.creds[static_cast<size_t>(k % f.installations)].installationId;
      using V = cmstore::Value;
      const V values[] = {V(std::int64_t{kUuidBase + k}), V(std::int64_t{k % 1000}), V(e.banned),
                          V(std::int64_t{e.level}),        V(true),                  V(std::int64_t{10}),
                          V(std::int64_t{3600}),           V(std::int64_t{40}),      V(std::int64_t{900}),
                          V(std::string("knight")),        V(std::int64_t{e.score}), V(std::int64_t{e.coin}),
                          V(std::int64_t{e.score / 3 + 5}), V(std::int64_t{1051208307})};
      for (size_t i = 0; i < std::size(cols); ++i) req.values.emplace_back(cols[i], values[i]);
      ++k;
      return true;
    });
  }
  double imported = Since(start);
  // A store that has been running a while has its statistics and visibility map up to date
  // (autovacuum on PostgreSQL); measure that state, not the one right after a bulk load.
  start = Clock::now();
  if (f.backend == "postgresql") {
    if (!f.pg->Exec("cmbench", "VACUUM ANALYZE")) return Fail(f.backend, f.pg->Error());
  } else {
    sqlite3* conn = nullptr;
    if (sqlite3_open(f.database.c_str(), &conn) == SQLITE_OK) {
      sqlite3_exec(conn, "ANALYZE", nullptr, nullptr, nullptr);
      // Folds the write-ahead log into the file, so the file alone is the database.
      sqlite3_exec(conn, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(conn);
  }
  std::fprintf(stderr, "%s: imported %d entries in %.1f s (%.0f rows/s), analysed in %.1f s\n", f.backend.c_str(),
               f.entries, imported, f.entries / std::max(imported, 1e-9), Since(start));
  return true;
}

bool WriteCache(Fixture& f, const std::string& cacheDir) {
  auto start = Clock::now();
  std::string final = cacheDir + "/" + CacheKey(f);
  std::string tmp = final + ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  fs::create_directories(tmp, ec);
  if (ec) return Fail(f.backend, "cannot create " + tmp + ": " + ec.message());
  ::chmod(tmp.c_str(), 0700);  // the manifest holds the installations' secrets
  if (f.backend == "postgresql") {
    // The cluster is stopped cleanly here: its folder is a consistent copy.
    if (Run({"cp", "-a", f.pg->DataDir(), tmp + "/pgdata"}) != 0) return Fail(f.backend, "cannot copy the cluster");
  } else {
    fs::copy_file(f.database, tmp + "/store.sqlite3", ec);
    if (ec) return Fail(f.backend, "cannot copy the database: " + ec.message());
  }
  json manifest = ManifestFor(f);
  manifest["fingerprint"] = Expected(f.entries, f.seed).Text();
  json creds = json::array();
  for (const auto& c : f.creds) creds.push_back({{"installationId", c.installationId}, {"secret", c.secret}});
  manifest["credentials"] = creds;
  std::ofstream(tmp + "/manifest.json") << manifest.dump(2) << "\n";
  // Only a complete copy gets the name later runs look for.
  fs::remove_all(final, ec);
  fs::rename(tmp, final, ec);
  if (ec) return Fail(f.backend, "cannot move the cache into place: " + ec.message());
  std::fprintf(stderr, "%s: cached the seeded database in %s (%.1f s)\n", f.backend.c_str(), final.c_str(), Since(start));
  return true;
}

// Takes the cached copy if there is one; false with *failed set when it does not match.
bool ReadCache(Fixture& f, const std::string& cacheDir, bool* failed) {
  std::string dir = cacheDir + "/" + CacheKey(f);
  if (!fs::exists(dir + "/manifest.json")) return false;
  *failed = true;
  json manifest;
  try {
    std::ifstream in(dir + "/manifest.json");
    in >> manifest;
  } catch (const std::exception&) {
    return Fail(f.backend, dir + "/manifest.json is unreadable; remove the folder to seed it again");
  }
  json expected = ManifestFor(f);
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    if (!manifest.contains(it.key()) || manifest[it.key()] != it.value()) {
      return Fail(f.backend, "the cache in " + dir + " was seeded with " + it.key() + " = " +
                                 (manifest.contains(it.key()) ? manifest[it.key()].dump() : "nothing") + ", not " +
                                 it.value().dump() + "; refusing it");
    }
  }
  if (!manifest["credentials"].is_array() || static_cast<int>(manifest["credentials"].size()) != f.installations) {
    return Fail(f.backend, "the cache in " + dir + " lacks its installations; refusing it");
  }
  auto start = Clock::now();
  if (f.backend == "postgresql") {
    if (!f.pg->Prepare(dir + "/pgdata") || !f.pg->Start(gPgConnections, BenchPostgres::Mode::Measure)) {
      return Fail(f.backend, f.pg->Error());
    }
  } else {
    std::error_code ec;
    fs::copy_file(dir + "/store.sqlite3", f.database, ec);
    if (ec) return Fail(f.backend, "cannot copy the cached database: " + ec.message());
  }
  // The copy's gigabytes of dirty pages would otherwise be written back during the
  // measurement, and the store's own syncs would wait behind them.
  ::sync();
  for (const auto& c : manifest["credentials"]) {
    f.creds.push_back({cmtest::StoreKeys().appKey, c.at("installationId").get<std::string>(), c.at("secret").get<std::string>(), ""});
  }
  std::fprintf(stderr, "%s: took the seeded database from %s (%.1f s)\n", f.backend.c_str(), dir.c_str(), Since(start));
  *failed = false;
  return true;
}

// Whatever was seeded or taken from the cache must be what N and the seed give, and every
// installation must be known to the store.
bool Verify(Fixture& f) {
  auto start = Clock::now();
  auto database = cmstore::Database::Open(f.database);
  Fingerprint want = Expected(f.entries, f.seed), got = Measured(*database);
  if (!(want == got)) {
    return Fail(f.backend, "the database holds " + got.Text() + "\n  but " + std::to_string(f.entries) +
                               " entries of seed " + std::to_string(f.seed) + " give " + want.Text() + "; refusing it");
  }
  auto conn = database->Connect();
  using cmstore::ColumnType;
  f.owned.assign(f.creds.size(), {});
  for (size_t t = 0; t < f.creds.size(); ++t) {
    const std::string& id = f.creds[t].installationId;
    if (conn->Query("SELECT 1 FROM \"_installations\" WHERE \"installationId\" = " + database->Param(1), {id},
                    {ColumnType::Int})
            .empty()) {
      return Fail(f.backend, "installation " + id + " is not in the database; refusing it");
    }
    // A sample of the installation's own entries, for the lookup and the upload.
    auto rows = conn->Query("SELECT \"objectId\", \"uuid1\", \"uuid2\" FROM \"c_RankingDataClass\" WHERE \"_owner\" = " +
                                database->Param(1) + " LIMIT 2000",
                            {id}, {ColumnType::String, ColumnType::Int, ColumnType::Int});
    for (const auto& r : rows) {
      f.owned[t].push_back({std::get<std::string>(r[0]), static_cast<int>(std::get<std::int64_t>(r[1])),
                            static_cast<int>(std::get<std::int64_t>(r[2]))});
    }
    if (f.owned[t].empty()) return Fail(f.backend, "installation " + id + " owns no entry");
  }
  std::fprintf(stderr, "%s: database checked (%s) in %.1f s\n", f.backend.c_str(), got.Text().c_str(), Since(start));
  return true;
}

std::unique_ptr<Fixture> Build(const std::string& backend, int entries, unsigned seed, int installations,
                               const std::string& cacheDir, size_t slot) {
  auto f = std::make_unique<Fixture>();
  f->slot = slot;
  f->backend = backend;
  f->entries = entries;
  f->seed = seed;
  f->installations = installations;
  f->dir = std::make_unique<cmtest::TempDir>();
  AddScratch(f->dir->Path());
  if (backend == "postgresql") {
    f->pg = std::make_unique<BenchPostgres>();
    f->database = "";
  } else if (backend == "sqlite") {
    f->database = f->dir->Path() + "/store.sqlite3";
  } else {
    Fail(backend, "unknown backend (sqlite or postgresql)");
    return nullptr;
  }
  bool cached = false, refused = false;
  if (!cacheDir.empty()) {
    cached = ReadCache(*f, cacheDir, &refused);
    if (refused) return nullptr;
  }
  if (backend == "postgresql") {
    if (!cached && (!f->pg->Prepare("") || !f->pg->Start(gPgConnections, BenchPostgres::Mode::Seed) ||
                    !f->pg->Exec("postgres", "CREATE DATABASE cmbench"))) {
      Fail(backend, f->pg->Error());
      return nullptr;
    }
    f->database = f->pg->Url("cmbench");
  }
  f->store = std::make_unique<cmtest::StoreProcess>(f->database, f->dir->Path());
  if (!cached) {
    if (!Seed(*f)) return nullptr;
  }
  if (!Verify(*f)) return nullptr;
  if (!cached) {
    if (f->pg) {
      f->pg->Stop();
      // The seeding's write-ahead log is gigabytes: checkpoints under a small limit drop it
      // before the folder is copied.
      if (!cacheDir.empty() && (!f->pg->Start(gPgConnections, BenchPostgres::Mode::Trim) ||
                                !f->pg->Exec("postgres", "CHECKPOINT") || !f->pg->Exec("postgres", "SELECT pg_switch_wal()") ||
                                !f->pg->Exec("postgres", "CHECKPOINT"))) {
        Fail(backend, f->pg->Error());
        return nullptr;
      }
      f->pg->Stop();
    }
    if (!cacheDir.empty() && !WriteCache(*f, cacheDir)) return nullptr;
    if (f->pg) {
      // Back with the measured settings, on another port.
      if (!f->pg->Start(gPgConnections, BenchPostgres::Mode::Measure)) {
        Fail(backend, f->pg->Error());
        return nullptr;
      }
      f->database = f->pg->Url("cmbench");
      f->store = std::make_unique<cmtest::StoreProcess>(f->database, f->dir->Path());
    }
  }

  // Started on the seeded database: the start rebuilds the rank index from it.
  if (const char* v = std::getenv("CM_BENCH_STORE_RANK_INDEX")) f->store->SetSetting("rank_index", v);
  auto start = Clock::now();
  if (!StartStore(*f, 900)) {
    Fail(backend, "the store did not start:\n" + f->store->LogTail());
    return nullptr;
  }
  f->restartSeconds = Since(start);
  std::string log = f->store->LogTail();
  auto at = log.rfind("\"event\":\"rank_index_built\"");
  if (at != std::string::npos) {
    size_t open = log.rfind('{', at);
    f->rankIndexLine = log.substr(open, log.find('}', at) - open + 1);
    // The rebuild's own time, as the store logs it.
    try {
      json line = json::parse(f->rankIndexLine);
      if (line.contains("ms") && line["ms"].is_number()) f->rebuildSeconds = line["ms"].get<double>() / 1000.0;
      char text[160];
      std::snprintf(text, sizeof text, "rank index of %s rows (%s visible) rebuilt in %.2f s",
                    Thousands(line.value("rows", 0.0)).c_str(), Thousands(line.value("visible", 0.0)).c_str(),
                    f->rebuildSeconds);
      f->rankIndexLine = text;
    } catch (const json::exception&) {
    }
  } else {
    f->rankIndexLine = "no rank index";
  }
  f->hwmKb = ReadKb(f->store->Pid(), "VmHWM:");
  f->memoryAfterStart = Memory(f->store->Pid());
  std::fprintf(stderr, "%s: store start on %d entries: %.2f s until healthy; %s; %s\n", backend.c_str(), entries,
               f->restartSeconds, f->rankIndexLine.c_str(), f->memoryAfterStart.c_str());
  return f;
}

// ---- the store's requests ------------------------------------------------------------------

enum class Kind { TopTen, RankCount, Around, Lookup, Upload };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::TopTen: return "top ten";
    case Kind::RankCount: return "rank count";
    case Kind::Around: return "around list";
    case Kind::Lookup: return "upload lookup";
    case Kind::Upload: return "upload (PUT)";
  }
  return "";
}

// Latencies of every thread of one run, pooled: p50/p99 over all requests, req/s over the
// wall time from the first thread's start to the last one's end.
struct Pooled {
  std::vector<double> ms;
  Clock::time_point first = Clock::time_point::max(), last = Clock::time_point::min();
  bool failed = false;
};

std::mutex gResultsMutex;
std::map<std::tuple<std::string, Kind, int>, Pooled> gResults;

json Visible() { return {{"ng_flg", false}, {"penalty_level", {{"$lte", 0}}}}; }

void RunStore(benchmark::State& state, Fixture* f, Kind kind) {
  const int t = state.thread_index();
  StoreClient client("127.0.0.1", f->port, f->creds[static_cast<size_t>(t)]);
  std::mt19937 rng(static_cast<unsigned>(1234 + t));
  std::uniform_int_distribution<int> depth(10, std::max(10, f->entries - 30));
  const auto& mine = f->owned[static_cast<size_t>(t)];
  std::uniform_int_distribution<size_t> pick(0, mine.size() - 1);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  bool failed = false;
  auto begin = Clock::now();
  for (auto _ : state) {
    std::string method = "POST", path = "/v1/classes/RankingDataClass/query";
    json body;
    switch (kind) {
      case Kind::TopTen:
        body = {{"where", Visible()}, {"order", {"-score", "-coin", "-updateDate"}}, {"limit", 10}};
        break;
      case Kind::RankCount: {
        json where = Visible();
        where["score"] = {{"$gt", DrawScore(rng)}};
        path = "/v1/classes/RankingDataClass/count";
        body = {{"where", where}};
        break;
      }
      case Kind::Around:
        body = {{"where", Visible()}, {"order", {"-score", "-coin", "-updateDate"}}, {"limit", 30}, {"skip", depth(rng)}};
        break;
      case Kind::Lookup: {
        // The player's own entry, as the game looks it up before an upload.
        const Owned& o = mine[pick(rng)];
        body = {{"where", {{"uuid1", o.uuid1}, {"uuid2", o.uuid2}}}};
        break;
      }
      case Kind::Upload: {
        int score = DrawScore(rng);
        method = "PUT";
        path = "/v1/classes/RankingDataClass/objects/" + mine[pick(rng)].objectId;
        body = Upload(score, score / 10);
        break;
      }
    }
    auto sent = Clock::now();
    auto r = client.Send(method, path, body.dump());
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    if (r.status != 200 || (kind == Kind::Lookup && r.body.value("results", json::array()).size() != 1)) {
      std::string why = "store answered " + std::to_string(r.status) + ": " + r.raw.substr(0, 300);
      std::fprintf(stderr, "%s %s, thread %d: %s\n", f->backend.c_str(), KindName(kind), t, why.c_str());
      static std::atomic<bool> logged{false};
      if (!logged.exchange(true)) std::fprintf(stderr, "store log:\n%s\n", f->store->LogTail().c_str());
      state.SkipWithError(why.c_str());
      failed = true;
      break;
    }
  }
  auto end = Clock::now();
  if (!ms.empty()) {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) {
      return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
    };
    state.counters["p50_ms"] = benchmark::Counter(pct(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_ms"] = benchmark::Counter(pct(0.99), benchmark::Counter::kAvgThreads);
    state.counters["req/s"] = benchmark::Counter(static_cast<double>(ms.size()), benchmark::Counter::kIsRate);
  }
  std::lock_guard lock(gResultsMutex);
  Pooled& p = gResults[{f->backend, kind, state.threads()}];
  p.ms.insert(p.ms.end(), ms.begin(), ms.end());
  p.first = std::min(p.first, begin);
  p.last = std::max(p.last, end);
  p.failed = p.failed || failed;
}

struct Figure {
  double p50 = 0, p99 = 0, max = 0, rps = 0;
  bool ok = false;
};

Figure Summarise(Pooled p) {
  Figure fig;
  if (p.ms.empty() || p.failed) return fig;
  std::sort(p.ms.begin(), p.ms.end());
  auto pct = [&](double q) { return p.ms[std::min(p.ms.size() - 1, static_cast<size_t>(q * static_cast<double>(p.ms.size())))]; };
  fig.p50 = pct(0.50);
  fig.p99 = pct(0.99);
  fig.max = p.ms.back();
  double secs = std::chrono::duration<double>(p.last - p.first).count();
  fig.rps = secs > 0 ? static_cast<double>(p.ms.size()) / secs : 0;
  fig.ok = true;
  return fig;
}

// ---- Redis beside it -----------------------------------------------------------------------

class Redis {
 public:
  ~Redis() { Stop(); }

  bool Start(std::string& error) {
    char tmpl[] = "/tmp/cm-benchredis-XXXXXX";
    char* p = ::mkdtemp(tmpl);
    if (!p) return Fail(error, "cannot create a temp folder");
    mDir = p;
    mPort = cmtest::FreePort();
    pid_t pid = ::fork();
    if (pid < 0) return Fail(error, "fork failed");
    if (pid == 0) {
      int log = ::open((mDir + "/redis.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
      }
      std::string port = std::to_string(mPort);
      // Loopback only, nothing written to disk.
      ::execlp("redis-server", "redis-server", "--bind", "127.0.0.1", "--port", port.c_str(), "--save", "",
               "--appendonly", "no", "--protected-mode", "yes", "--dir", mDir.c_str(), "--daemonize", "no",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    mPid = pid;
    gRedisPid = pid;
    for (int i = 0; i < 500; ++i) {
      std::string out;
      RunOptions o;
      o.output = &out;
      if (Run({"redis-cli", "-h", "127.0.0.1", "-p", std::to_string(mPort), "PING"}, o) == 0 &&
          out.find("PONG") != std::string::npos) {
        return true;
      }
      int status = 0;
      if (::waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = -1;
        gRedisPid = -1;
        return Fail(error, "redis-server exited; see " + mDir + "/redis.log");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Fail(error, "redis-server did not answer PING");
  }

  void Stop() {
    if (mPid > 0) {
      ::kill(mPid, SIGTERM);
      int status = 0;
      ::waitpid(mPid, &status, 0);
      mPid = -1;
      gRedisPid = -1;
    }
    std::error_code ec;
    if (!mDir.empty()) fs::remove_all(mDir, ec);
    mDir.clear();
  }

  // The same N scores from the same draw, as members m000000000000.. through redis-cli --pipe.
  bool Fill(int entries, unsigned seed, std::string& error) {
    auto start = Clock::now();
    std::string protocol;
    auto bulk = [&](const std::string& s) { protocol += "$" + std::to_string(s.size()) + "\r\n" + s + "\r\n"; };
    Generator g(seed);
    constexpr int kPerCommand = 1000;
    char member[32];
    for (int k = 0; k < entries; k += kPerCommand) {
      int n = std::min(kPerCommand, entries - k);
      protocol += "*" + std::to_string(2 + 2 * n) + "\r\n";
      bulk("ZADD");
      bulk("lb");
      for (int i = 0; i < n; ++i) {
        bulk(std::to_string(g.Next().score));
        std::snprintf(member, sizeof member, "m%012d", k + i);
        bulk(member);
      }
    }
    std::string out;
    RunOptions o;
    o.input = protocol;
    o.output = &out;
    if (Run({"redis-cli", "-h", "127.0.0.1", "-p", std::to_string(mPort), "--pipe"}, o) != 0 ||
        out.find("errors: 0") == std::string::npos) {
      return Fail(error, "redis-cli --pipe failed: " + out);
    }
    std::string card = Cli({"ZCARD", "lb"});
    if (std::atol(card.c_str()) != entries) return Fail(error, "the sorted set holds " + card + " members");
    std::fprintf(stderr, "redis: sorted set of %d members filled in %.1f s\n", entries, Since(start));
    return true;
  }

  std::string Cli(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"redis-cli", "-h", "127.0.0.1", "-p", std::to_string(mPort)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    RunOptions o;
    o.output = &out;
    Run(argv, o);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  // One bounded redis-benchmark run of a single command; its CSV line read by header.
  Figure Bench(const std::vector<std::string>& command, int connections, int requests, int keyspace) {
    std::vector<std::string> argv{"redis-benchmark", "-h", "127.0.0.1", "-p", std::to_string(mPort),
                                  "-c", std::to_string(connections), "-n", std::to_string(requests),
                                  "-r", std::to_string(std::max(1, keyspace)), "--csv"};
    // Its own client threads too, so one client core does not cap the server's figure.
    if (connections > 1) {
      argv.push_back("--threads");
      argv.push_back(std::to_string(std::min(connections, 4)));
    }
    argv.insert(argv.end(), command.begin(), command.end());
    std::string out;
    RunOptions o;
    o.output = &out;
    Figure fig;
    if (Run(argv, o) != 0) return fig;
    std::vector<std::vector<std::string>> table;
    std::stringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      std::stringstream cs(line);
      for (std::string cell; std::getline(cs, cell, ',');) {
        cell.erase(std::remove(cell.begin(), cell.end(), '"'), cell.end());
        cell.erase(std::remove(cell.begin(), cell.end(), '\r'), cell.end());
        cells.push_back(cell);
      }
      if (!cells.empty()) table.push_back(cells);
    }
    if (table.size() < 2) return fig;
    auto column = [&](const char* name) -> double {
      for (size_t i = 0; i < table[0].size(); ++i) {
        if (table[0][i] == name && i < table[1].size()) return std::atof(table[1][i].c_str());
      }
      return -1;
    };
    fig.rps = column("rps");
    fig.p50 = column("p50_latency_ms");
    fig.p99 = column("p99_latency_ms");
    fig.ok = fig.rps > 0;
    return fig;
  }

 private:
  static bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
  }
  std::string mDir;
  int mPort = 0;
  pid_t mPid = -1;
};

std::map<std::pair<Kind, int>, Figure> RunRedis(int entries, unsigned seed, const std::vector<int>& threads) {
  std::map<std::pair<Kind, int>, Figure> out;
  if (EnvText("CM_BENCH_REDIS", "1") == "0") return out;
  if (!OnPath("redis-server") || !OnPath("redis-benchmark") || !OnPath("redis-cli")) {
    std::fprintf(stderr, "redis: redis-server, redis-cli or redis-benchmark not on PATH; no Redis figures\n");
    return out;
  }
  Redis redis;
  std::string error;
  if (!redis.Start(error) || !redis.Fill(entries, seed, error)) {
    std::fprintf(stderr, "redis: %s; no Redis figures\n", error.c_str());
    return out;
  }
  // redis-benchmark puts one random number into each __rand_int__; a page at offset s needs
  // s and s+29, so a small script takes the one number and asks ZREVRANGE s s+29.
  std::string sha = redis.Cli({"SCRIPT", "LOAD", "local s = tonumber(ARGV[1]) return redis.call('ZREVRANGE', KEYS[1], s, s + 29)"});
  const int requests = EnvInt("CM_BENCH_REDIS_REQUESTS", 100000);
  struct Spec {
    Kind kind;
    std::vector<std::string> command;
    int keyspace;
  };
  // The write last: it moves members' scores.
  const std::vector<Spec> specs = {{Kind::TopTen, {"ZREVRANGE", "lb", "0", "9"}, 1},
                                   {Kind::RankCount, {"ZREVRANK", "lb", "m__rand_int__"}, entries},
                                   {Kind::Around, {"EVALSHA", sha, "1", "lb", "__rand_int__"}, entries - 30},
                                   {Kind::Upload, {"ZADD", "lb", "__rand_int__", "m__rand_int__"}, entries}};
  for (const auto& s : specs) {
    for (int c : threads) {
      Figure fig = redis.Bench(s.command, c, requests, s.keyspace);
      std::string cmd;
      for (const auto& w : s.command) cmd += (cmd.empty() ? "" : " ") + w;
      if (!fig.ok) {
        std::fprintf(stderr, "redis: redis-benchmark %s -c %d gave no figures\n", cmd.c_str(), c);
        continue;
      }
      std::fprintf(stderr, "redis: %-40s -c %-3d %10.0f req/s  p50 %.3f ms  p99 %.3f ms\n", cmd.c_str(), c, fig.rps,
                   fig.p50, fig.p99);
      out[{s.kind, c}] = fig;
    }
  }
  redis.Stop();
  return out;
}

// ---- the tables ----------------------------------------------------------------------------

std::string Ms(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 0.1 ? "%.3f" : "%.2f", v);
  return buf;
}

// The machine is shared: every set of figures carries the load it was taken under.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double a = 0, b = 0, c = 0;
  in >> a >> b >> c;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f, %.2f, %.2f", a, b, c);
  return text;
}

void PrintTables(const std::vector<std::unique_ptr<Fixture>>& fixtures, const std::vector<int>& threads,
                 const std::map<std::pair<Kind, int>, Figure>& redis, int entries, unsigned seed,
                 const std::string& loadAtStart) {
  const char* redisName[] = {"ZREVRANGE 0 9", "ZREVRANK", "ZREVRANGE s s+29", "", "ZADD"};
  std::printf("\n## Store load at %s entries (seed %u)\n\nLoad average %s at the start, %s at the end.\n",
              Thousands(entries).c_str(), seed, loadAtStart.c_str(), LoadAverage().c_str());
  for (const auto& f : fixtures) {
    std::printf("\n### %s\n\n", f->backend.c_str());
    std::printf("| request | threads | p50 ms | p99 ms | max ms | req/s | Redis | Redis p50 / p99 ms | Redis req/s | store/Redis |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---|---:|---:|---:|\n");
    for (Kind k : {Kind::TopTen, Kind::RankCount, Kind::Around, Kind::Lookup, Kind::Upload}) {
      for (int t : threads) {
        auto it = gResults.find({f->backend, k, t});
        if (it == gResults.end()) continue;
        Figure s = Summarise(it->second);
        auto r = redis.find({k, t});
        std::string store = s.ok ? Ms(s.p50) + " | " + Ms(s.p99) + " | " + Ms(s.max) + " | " + Thousands(s.rps) : "failed | | | ";
        std::string side = "| - | - | - | -";
        if (r != redis.end() && s.ok) {
          char ratio[32];
          std::snprintf(ratio, sizeof ratio, "%.2f", s.rps / r->second.rps);
          side = std::string("| ") + redisName[static_cast<int>(k)] + " | " + Ms(r->second.p50) + " / " +
                 Ms(r->second.p99) + " | " + Thousands(r->second.rps) + " | " + ratio;
        }
        std::printf("| %s | %d | %s %s |\n", KindName(k), t, store.c_str(), side.c_str());
      }
    }
    std::printf("\nStart on %s entries: healthy after %.2f s; %s; store %s after the start, %s at the end.\n",
                Thousands(entries).c_str(), f->restartSeconds, f->rankIndexLine.c_str(), f->memoryAfterStart.c_str(),
                f->memoryAtEnd.c_str());
  }
  std::fflush(stdout);
}

// "1,4,16" -> {1, 4, 16}; empty or malformed parts are refused.
std::vector<int> ThreadList(const std::string& text) {
  std::vector<int> out;
  std::stringstream list(text);
  for (std::string part; std::getline(list, part, ',');) {
    char* end = nullptr;
    long n = std::strtol(part.c_str(), &end, 10);
    if (part.empty() || *end != '\0' || n < 1 || n > 200) return {};
    out.push_back(static_cast<int>(n));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int entries = EnvInt("CM_BENCH_STORE_ENTRIES", 100000);
  const unsigned seed = static_cast<unsigned>(EnvInt("CM_BENCH_STORE_SEED", 20261223));
  const int seconds = EnvInt("CM_BENCH_STORE_SECONDS", 600 + static_cast<int>(150LL * entries / 1000000));
  const std::string backends = EnvText("CM_BENCH_STORE_BACKENDS", "sqlite,postgresql");
  const std::string cacheDir = EnvText("CM_BENCH_STORE_CACHE", "");
  const std::vector<int> threadList = ThreadList(EnvText("CM_BENCH_STORE_THREADS", "1,4,16"));
  if (entries < 100) {
    std::fprintf(stderr, "CM_BENCH_STORE_ENTRIES must be at least 100\n");
    return 1;
  }
  if (threadList.empty()) {
    std::fprintf(stderr, "CM_BENCH_STORE_THREADS must be a list of thread counts 1..200, like 1,4,16\n");
    return 1;
  }
  const int maxThreads = *std::max_element(threadList.begin(), threadList.end());
  // The seeded data does not depend on the thread list (so a cache serves any list up to 64).
  const int installations = std::max(64, maxThreads);
  // An open keep-alive connection holds a server thread: the store must serve at least one
  // connection per client thread, and one more for the health probe. Its pool of database
  // connections ("threads") stays as the store sets it unless asked for.
  const int storeConnections = EnvInt("CM_STORE_CONNECTIONS", 256);
  if (storeConnections < maxThreads + 1) {
    std::fprintf(stderr, "CM_STORE_CONNECTIONS=%d is below the %d client threads: their connections would starve\n",
                 storeConnections, maxThreads);
    return 1;
  }
  const int storeThreads = EnvInt("CM_STORE_THREADS", 8);
  gPgConnections = std::max({60, installations + 40, storeThreads + 20});
  // The around list goes to any depth of the N entries; the store refuses skips beyond its
  // max_skip setting (1,000,000 unless set).
  const long long maxSkip = std::atoll(EnvText("CM_STORE_MAX_SKIP", std::to_string(std::max(1000000, entries))).c_str());
  if (maxSkip < entries - 30) {
    std::fprintf(stderr, "CM_STORE_MAX_SKIP=%lld is below the deepest around list (%d)\n", maxSkip, entries - 30);
    return 1;
  }
  ::setenv("CM_STORE_MAX_SKIP", std::to_string(maxSkip).c_str(), 1);

  // The time bound: a stuck store or database must not hang the run, nor outlive it.
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::fprintf(stderr, "bench_store_load: time bound of %d s reached, stopping\n", seconds);
    StopChildrenNow();
    std::_Exit(2);
  }).detach();

  std::fprintf(stderr, "bench_store_load: %d entries, seed %u, backends %s, client threads %s, store threads %d, connections %d%s\n",
               entries, seed, backends.c_str(), EnvText("CM_BENCH_STORE_THREADS", "1,4,16").c_str(), storeThreads, storeConnections,
               cacheDir.empty() ? "" : (", cache " + cacheDir).c_str());
  const std::string loadAtStart = LoadAverage();
  // Redis first: its set is freed before the store's measurements.
  auto redis = RunRedis(entries, seed, threadList);

  std::vector<std::unique_ptr<Fixture>> fixtures;
  std::stringstream list(backends);
  for (std::string backend; std::getline(list, backend, ',');) {
    if (fixtures.size() == std::size(gStorePids)) {
      std::fprintf(stderr, "at most %zu backends in one run\n", std::size(gStorePids));
      return 1;
    }
    auto f = Build(backend, entries, seed, installations, cacheDir, fixtures.size());
    if (!f) return 1;
    Fixture* fp = f.get();
    fixtures.push_back(std::move(f));
    struct Spec {
      const char* name;
      Kind kind;
      int iterations;
    } specs[] = {{"TopTen", Kind::TopTen, 2000}, {"RankCount", Kind::RankCount, 1000}, {"Around", Kind::Around, 1000},
                 {"Lookup", Kind::Lookup, 2000}, {"Upload", Kind::Upload, 1000}};
    for (const auto& s : specs) {
      for (int threads : threadList) {
        benchmark::RegisterBenchmark((std::string("Store/") + backend + "/" + s.name).c_str(),
                                     [fp, kind = s.kind](benchmark::State& st) { RunStore(st, fp, kind); })
            ->Iterations(s.iterations)
            ->Threads(threads)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
    // One backend at a time: the store, its database and its copy are gone before the next
    // one is built and measured.
    {
      // A reporter per run: the library's default one does not survive a second run.
      benchmark::ConsoleReporter reporter(isatty(1) ? benchmark::ConsoleReporter::OO_Defaults
                                                    : benchmark::ConsoleReporter::OO_Tabular);
      benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::ClearRegisteredBenchmarks();
    fp->memoryAtEnd = Memory(fp->store->Pid());
    StopStore(*fp);
    fp->pg.reset();
    fp->dir.reset();
  }
  benchmark::Shutdown();
  PrintTables(fixtures, threadList, redis, entries, seed, loadAtStart);
  return 0;
}
