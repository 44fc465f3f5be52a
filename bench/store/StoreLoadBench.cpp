// Bounded loopback load on a real cindermount-store holding N ranking entries (default
// 100,000): top ten, rank count, around list at random depth, the upload's lookup and the
// upload itself. Every run is bounded in requests (fixed iterations) and in time (a watchdog).
//
//   bench_store_load [--benchmark_filter=...]
//   CM_BENCH_STORE_ENTRIES=100000 CM_BENCH_STORE_BACKENDS=sqlite,postgresql CM_BENCH_STORE_SECONDS=600
//   CM_BENCH_STORE_THREADS=1,4,16   client threads, one keep-alive connection each

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuiltinSchema.h"
#include "Database.h"
#include "ObjectStore.h"
#include "StoreClient.h"
#include "StoreHarness.h"

using cmstore::StoreClient;
using nlohmann::json;

namespace {

struct Fixture {
  std::string backend;
  int entries = 0;

  std::unique_ptr<cmtest::TempDir> dir;
  std::unique_ptr<cmtest::StoreProcess> store;
  std::vector<StoreClient::Credentials> installations;  // one per benchmark thread
  std::vector<std::vector<std::string>> owned;          // object ids each installation created
  std::vector<int> firstUuid;                           // uuid1 of each installation's first entry
};

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Scores like a game's: most runs end low, few go far; many ties.
int DrawScore(std::mt19937& rng) {
  std::exponential_distribution<double> d(1.0 / 80.0);
  return std::min(9999, static_cast<int>(d(rng)));
}

json Upload(int score, int coin) {
  return {{"eng_flg", true},         {"version_code", 10}, {"total_play_time", 3600}, {"total_play_num", 40},
          {"total_coin_num", 900},   {"name", "knight"},   {"score", score},          {"coin", coin},
          {"time", score / 3 + 5},   {"info", 1051208307}};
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

std::unique_ptr<Fixture> Build(const std::string& backend, int entries, int installations) {
  auto f = std::make_unique<Fixture>();
  f->backend = backend;
  f->entries = entries;

  f->dir = std::make_unique<cmtest::TempDir>();
  std::string db = f->dir->Path() + "/store.sqlite3";
  if (backend == "postgresql") {
    auto& pg = cmtest::PostgresServer::Shared();
    if (!pg.Ok()) {
      std::fprintf(stderr, "PostgreSQL could not start: %s\n", pg.Error().c_str());
      return nullptr;
    }
    db = pg.CreateDatabase();
    if (db.empty()) return nullptr;
  }
  f->store = std::make_unique<cmtest::StoreProcess>(db, f->dir->Path());
  if (!f->store->Start()) {
    std::fprintf(stderr, "the store did not start:\n%s\n", f->store->LogTail().c_str());
    return nullptr;
  }
  for (int t = 0; t < installations; ++t) {
    StoreClient c("127.0.0.1", f->store->Port(), {f->store->Keys().appKey, "", "", ""});
    if (!c.Register()) return nullptr;
    f->installations.push_back(c.Creds());
  }

  // Seed straight into the database (the server keeps running on it).
  auto start = std::chrono::steady_clock::now();
  cmstore::Schema schema = cmstore::Schema::Parse(cmstore::kBuiltinSchema);
  const cmstore::ClassDef& cls = *schema.FindClass("RankingDataClass");
  auto database = cmstore::Database::Open(db);
  cmstore::ObjectStore objects(*database, schema);
  cmstore::RequestParser parser(cls, cmstore::RequestLimits());
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> percent(0, 999);
  int next = 0;
  for (int t = 0; t < installations; ++t) {
    std::vector<cmstore::WriteRequest> rows;
    int share = entries / installations + (t < entries % installations ? 1 : 0);
    f->firstUuid.push_back(1000000000 + next);
    for (int i = 0; i < share; ++i, ++next) {
      int score = DrawScore(rng);
      json row = Upload(score, score / 10 + percent(rng) % 5);
      // uuid1 stays within a 32-bit INTEGER (PostgreSQL) for any thread count.
      row["uuid1"] = 1000000000 + next;
      row["uuid2"] = next % 1000;
      // A few entries are penalised or banned, as moderation leaves them.
      int p = percent(rng);
      if (p < 5) row["ng_flg"] = true;
      else if (p < 15) row["penalty_level"] = 1 + p % 3;
      rows.push_back(parser.ParseWrite(row.dump()));
    }
    f->owned.push_back(objects.Import(cls, f->installations[static_cast<size_t>(t)].installationId, rows));
  }
  // A store that has been running a while has its statistics and visibility map up to date
  // (autovacuum on PostgreSQL); measure that state, not the one right after a bulk load.
  if (backend == "postgresql") {
    PGconn* conn = PQconnectdb(db.c_str());
    PQclear(PQexec(conn, "VACUUM ANALYZE"));
    PQfinish(conn);
  } else {
    sqlite3* conn = nullptr;
    if (sqlite3_open(db.c_str(), &conn) == SQLITE_OK) sqlite3_exec(conn, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(conn);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "%s: seeded and analysed %d entries in %.1f s\n", backend.c_str(), entries, secs);

  // Restarted on the seeded database: the start rebuilds the rank index from it.
  f->store->Kill(SIGTERM);
  f->store->Wait();
  if (const char* v = std::getenv("CM_BENCH_STORE_RANK_INDEX")) f->store->SetSetting("rank_index", v);
  start = std::chrono::steady_clock::now();
  if (!f->store->Start()) {
    std::fprintf(stderr, "the store did not restart:\n%s\n", f->store->LogTail().c_str());
    return nullptr;
  }
  secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string log = f->store->LogTail();
  auto at = log.rfind("\"event\":\"rank_index_built\"");
  std::string built = at == std::string::npos ? "no rank index" : log.substr(log.rfind('{', at), log.find('}', at) - log.rfind('{', at) + 1);
  std::string peak;
  std::ifstream status("/proc/" + std::to_string(f->store->Pid()) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0) peak += " " + line;
  }
  std::fprintf(stderr, "%s: store restart %.2f s until healthy; %s;%s\n", backend.c_str(), secs, built.c_str(), peak.c_str());
  return f;
}

json Visible() { return {{"ng_flg", false}, {"penalty_level", {{"$lte", 0}}}}; }

void Report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))]; };
  state.counters["p50_ms"] = benchmark::Counter(pct(0.50), benchmark::Counter::kAvgThreads);
  state.counters["p99_ms"] = benchmark::Counter(pct(0.99), benchmark::Counter::kAvgThreads);
  state.counters["req/s"] = benchmark::Counter(static_cast<double>(ms.size()), benchmark::Counter::kIsRate);
}

enum class Kind { TopTen, RankCount, Around, Lookup, Upload };

void Run(benchmark::State& state, Fixture* f, Kind kind) {
  const int t = state.thread_index();
  StoreClient client("127.0.0.1", f->store->Port(), f->installations[static_cast<size_t>(t)]);
  std::mt19937 rng(static_cast<unsigned>(1234 + t));
  std::uniform_int_distribution<int> depth(10, std::max(10, f->entries - 30));
  const auto& mine = f->owned[static_cast<size_t>(t)];
  std::uniform_int_distribution<size_t> pick(0, mine.empty() ? 0 : mine.size() - 1);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(state.max_iterations));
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
      case Kind::Lookup:
      {
        // The player's own entry, as the upload looks it up before writing.
        int uuid = f->firstUuid[static_cast<size_t>(t)] + static_cast<int>(pick(rng));
        body = {{"where", {{"uuid1", uuid}, {"uuid2", (uuid - 1000000000) % 1000}}}};
      }
        break;
      case Kind::Upload: {
        int score = DrawScore(rng);
        method = "PUT";
        path = "/v1/classes/RankingDataClass/objects/" + mine[pick(rng)];
        body = Upload(score, score / 10);
        break;
      }
    }
    auto begin = std::chrono::steady_clock::now();
    auto r = client.Send(method, path, body.dump());
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    if (r.status != 200) {
      state.SkipWithError(("store answered " + std::to_string(r.status) + ": " + r.raw).c_str());
      break;
    }
  }
  Report(state, ms);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int entries = EnvInt("CM_BENCH_STORE_ENTRIES", 100000);
  const int seconds = EnvInt("CM_BENCH_STORE_SECONDS", 600);
  std::string backends = std::getenv("CM_BENCH_STORE_BACKENDS") ? std::getenv("CM_BENCH_STORE_BACKENDS") : "sqlite,postgresql";
  const char* threadText = std::getenv("CM_BENCH_STORE_THREADS");
  const std::vector<int> threadList = ThreadList(threadText && *threadText ? threadText : "1,4,16");
  if (threadList.empty()) {
    std::fprintf(stderr, "CM_BENCH_STORE_THREADS must be a list of thread counts 1..200, like 1,4,16\n");
    return 1;
  }
  const int maxThreads = *std::max_element(threadList.begin(), threadList.end());
  // A keep-alive connection holds a server worker for as long as it is open: the store needs
  // at least one worker per client thread, and a few more for the health probe.
  const int storeThreads = EnvInt("CM_STORE_THREADS", std::max(8, maxThreads + 2));
  if (storeThreads < maxThreads) {
    std::fprintf(stderr, "CM_STORE_THREADS=%d is below the %d client threads: their connections would starve\n",
                 storeThreads, maxThreads);
    return 1;
  }
  setenv("CM_STORE_THREADS", std::to_string(storeThreads).c_str(), 1);

  // The time bound: a stuck store or database must not hang the run.
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::fprintf(stderr, "bench_store_load: time bound of %d s reached, stopping\n", seconds);
    std::_Exit(2);
  }).detach();

  std::vector<std::unique_ptr<Fixture>> fixtures;
  std::stringstream list(backends);
  for (std::string backend; std::getline(list, backend, ',');) {
    auto f = Build(backend, entries, maxThreads);
    if (!f) return 1;
    Fixture* fp = f.get();
    fixtures.push_back(std::move(f));
    struct Spec {
      const char* name;
      Kind kind;
      int iterations;
    } specs[] = {{"TopTen", Kind::TopTen, 2000},   {"RankCount", Kind::RankCount, 500}, {"Around", Kind::Around, 300},
                 {"Lookup", Kind::Lookup, 2000},   {"Upload", Kind::Upload, 1000}};
    for (const auto& s : specs) {
      for (int threads : threadList) {
        benchmark::RegisterBenchmark((std::string("Store/") + backend + "/" + s.name).c_str(),
                                     [fp, kind = s.kind](benchmark::State& st) { Run(st, fp, kind); })
            ->Iterations(s.iterations)
            ->Threads(threads)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
