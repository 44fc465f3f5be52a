// The rank index alone, on N synthetic ranking rows (default 1,000,000): the rebuild's staging
// and load, its heap bytes per row, and the latency of the rank count, the top ten, the around
// list at random depth (one partition and the union a penalised player sees) and a write.
//
//   bench_store_rank_index          CM_BENCH_RANK_ENTRIES=10000000 for the full size
//
// Scores as the load tool draws them: exponential with mean 80, capped at 9999, so most rows
// share a few hundred scores; 1% penalised (levels 1-3), 0.5% banned.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RankIndex.h"

using cmstore::RankIndex;
using cmstore::Value;

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
  std::unique_ptr<RankIndex> index;
  std::vector<RankIndex::ObjectId> ids;  // every row, for writes to existing rows
  std::int64_t rows = 0;
  std::int64_t visible = 0;
  double stageSeconds = 0;
  double readySeconds = 0;
  double heapBytes = 0;
  std::string peak;
};

cmstore::RankIndexDef Def() {
  cmstore::RankIndexDef def;
  def.keys = {"score", "coin", "updateDate"};
  def.filterColumn = "ng_flg";
  def.filterValue = false;
  def.levelColumn = "penalty_level";
  return def;
}

std::int64_t DrawScore(std::mt19937_64& rng) {
  std::exponential_distribution<double> d(1.0 / 80.0);
  return std::min<std::int64_t>(9999, static_cast<std::int64_t>(d(rng)));
}

RankIndex::ObjectId RandomId(std::mt19937_64& rng) {
  static const char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  RankIndex::ObjectId id;
  for (auto& c : id) c = kAlnum[rng() % 62];
  return id;
}

double HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

std::string Status(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return line;
  }
  return "";
}

Fixture& Get() {
  static Fixture f = [] {
    Fixture x;
    const char* env = std::getenv("CM_BENCH_RANK_ENTRIES");
    x.rows = env && *env ? std::atoll(env) : 1000000;
    std::mt19937_64 rng(20261223);
    std::uniform_int_distribution<int> percent(0, 999);
    double before = HeapInUse();
    x.index = std::make_unique<RankIndex>(Def());
    x.index->Clear();
    x.ids.reserve(static_cast<size_t>(x.rows));
    double idBytes = static_cast<double>(x.ids.capacity() * sizeof(RankIndex::ObjectId));
    std::vector<RankIndex::Fields> batch;
    std::int64_t date = 1766000000000000;
    for (std::int64_t i = 0; i < x.rows;) {
      batch.clear();
      for (; i < x.rows && batch.size() < 8192; ++i) {
        RankIndex::Fields& r = batch.emplace_back();
        r.id = RandomId(rng);
        r.keys[0] = DrawScore(rng);
        r.keys[1] = r.keys[0] / 10 + percent(rng) % 5;
        r.keys[2] = percent(rng) < 10 ? date : ++date;  // some equal dates, as a bulk import gives
        int p = percent(rng);
        r.filter = p < 5;
        r.level = p >= 5 && p < 15 ? 1 + p % 3 : 0;
        x.visible += !r.filter;
        x.ids.push_back(r.id);
      }
      auto t0 = Clock::now();
      x.index->AddRows(batch);
      x.stageSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    std::vector<RankIndex::Fields>().swap(batch);
    auto t0 = Clock::now();
    x.index->Ready();
    x.readySeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    x.heapBytes = HeapInUse() - before - idBytes;
    x.peak = Status("VmHWM:") + " " + Status("VmRSS:");
    std::fprintf(stderr, "rank index: %lld rows (%lld visible) staged in %.2f s, ready in %.2f s, %.1f heap bytes/row; %s\n",
                 static_cast<long long>(x.rows), static_cast<long long>(x.visible), x.stageSeconds, x.readySeconds,
                 x.heapBytes / static_cast<double>(x.rows), x.peak.c_str());
    return x;
  }();
  return f;
}

void Report(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto pct = [&](double p) { return us[std::min(us.size() - 1, static_cast<size_t>(p * static_cast<double>(us.size())))]; };
  state.counters["p50_us"] = pct(0.50);
  state.counters["p99_us"] = pct(0.99);
  state.counters["max_us"] = us.back();
}

void BM_Build(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) benchmark::DoNotOptimize(f.index->Size());
  state.counters["rows"] = static_cast<double>(f.rows);
  state.counters["stage_s"] = f.stageSeconds;
  state.counters["ready_s"] = f.readySeconds;
  state.counters["build_s"] = f.stageSeconds + f.readySeconds;
  state.counters["heap_B_per_row"] = f.heapBytes / static_cast<double>(f.rows);
  state.SetLabel(f.peak);
}

// Level 0 is what an unpenalised player sees; level 3 sums all four partitions.
void BM_Count(benchmark::State& state) {
  Fixture& f = Get();
  const std::int64_t level = state.range(0);
  std::mt19937_64 rng(1);
  std::vector<double> us;
  for (auto _ : state) {
    std::int64_t above = DrawScore(rng);
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(f.index->Count(level, above));
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  Report(state, us);
}

void BM_TopTen(benchmark::State& state) {
  Fixture& f = Get();
  const std::int64_t level = state.range(0);
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(f.index->Page(level, 0, 10));
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  Report(state, us);
}

// Thirty rows from a uniformly random depth, as the around list asks.
void BM_Around(benchmark::State& state) {
  Fixture& f = Get();
  const std::int64_t level = state.range(0);
  std::mt19937_64 rng(2);
  std::uniform_int_distribution<std::int64_t> depth(0, std::max<std::int64_t>(0, f.index->Count(level, std::nullopt) - 1));
  std::vector<double> us;
  for (auto _ : state) {
    std::int64_t skip = depth(rng);
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(f.index->Page(level, skip, 30));
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  Report(state, us);
}

// A write as the store applies it after a commit: an existing row read back with a new score.
void BM_Apply(benchmark::State& state) {
  Fixture& f = Get();
  std::mt19937_64 rng(3);
  std::uniform_int_distribution<size_t> pick(0, f.ids.size() - 1);
  std::int64_t date = 1767000000000000;
  std::vector<double> us;
  for (auto _ : state) {
    const auto& id = f.ids[pick(rng)];
    std::int64_t score = DrawScore(rng);
    RankIndex::RowState row{std::string(id.data(), id.size()),
                            {Value(score), Value(score / 10), Value(++date)},
                            Value(false),
                            Value(std::int64_t{0})};
    auto t0 = Clock::now();
    f.index->Apply(row.objectId, row);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  Report(state, us);
}

BENCHMARK(BM_Build)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count)->Arg(0)->Arg(3)->Iterations(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TopTen)->Arg(0)->Arg(3)->Iterations(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Around)->Arg(0)->Arg(3)->Iterations(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Apply)->Iterations(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
