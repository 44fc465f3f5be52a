// Cost of the save files: encoding and decoding the player record and a full 30-row ranking
// cache, and one durable save of the player record (temp write, fsync, rotation, directory fsync)
// into a real directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Global.h"
#include "data/SaveDataCodec.h"
#include "engine/core/Log.h"
#include "engine/io/PersistentDataPath.h"

namespace {

SystemSaveData Player() {
    SystemSaveData d;
    d.InitSystemSaveData();
    d.mPlayerName = "ナイト Tap";
    d.mCoinNum = 123456;
    for (int i = 1; i < 37; i += 2) d.SetWeaponUnlockFlg(WeaponId::ID(i), true);
    return d;
}

RankingSaveData FullAround() {
    RankingSaveData r;
    r.InitRankingSaveData(30);
    for (int i = 0; i < 30; ++i) {
        RankingRecordData row;
        row.InitRankingRecordData(1000 + i, 1026122315, 100 + i, "Knight " + std::to_string(i), 5000 - i * 7, 60 + i,
                                  i * 3, RankingRecordData::CreatePlayerInfo(5, 12, 8, 3, 7));
        r.SetRecordData(i, row);
    }
    return r;
}

void BM_EncodePlayer(benchmark::State& state) {
    const SystemSaveData d = Player();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataCodec::Encode(d));
}
BENCHMARK(BM_EncodePlayer);

void BM_DecodePlayer(benchmark::State& state) {
    const std::vector<uint8_t> bytes = SaveDataCodec::Encode(Player());
    for (auto _ : state) {
        SystemSaveData d;
        SaveDataCodec::Decode(bytes, d);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_DecodePlayer);

void BM_EncodeRanking30(benchmark::State& state) {
    const RankingSaveData r = FullAround();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataCodec::Encode(r));
}
BENCHMARK(BM_EncodeRanking30);

void BM_DecodeRanking30(benchmark::State& state) {
    const std::vector<uint8_t> bytes = SaveDataCodec::Encode(FullAround());
    for (auto _ : state) {
        RankingSaveData r;
        SaveDataCodec::Decode(bytes, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeRanking30);

// The directory is taken from CM_BENCH_DIR (default: the system temp folder), so the figure can
// be taken on the disk that matters.
void BM_DurableSavePlayer(benchmark::State& state) {
    const char* env = std::getenv("CM_BENCH_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(env != nullptr ? env : std::filesystem::temp_directory_path().string()) / "cm-bench-save";
    std::filesystem::create_directories(dir);
    engine::SetPersistentDataPath(dir.string());
    engine::Log::SetConsole(false);
    Global::ResetInstance();
    Global& g = Global::Instance();
    g.GetSystemSD() = Player();
    g.SaveSystemSD();  // so every timed save also rotates a main file into the backup
    for (auto _ : state) {
        ++g.GetSystemSD().mTotalPlayTime;
        g.SaveSystemSD();
    }
    Global::ResetInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DurableSavePlayer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
