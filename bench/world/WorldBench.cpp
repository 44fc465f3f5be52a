// One frame of a run in the main scene (the world's frame step through the scene manager, every
// component's update, the draw list; rasterising apart) and one move; and peak memory.
//
//   build/bin/bench_world
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "audio/AudioManager.h"
#include "data/Global.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/io/PersistentDataPath.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "layout/MainSceneLayout.h"
#include "scene/MainSceneManager.h"
#include "world/Floor.h"
#include "world/FloorManager.h"
#include "world/RandomManager.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"
#include "world/WorldManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Display {
    engine::Renderer renderer;
    Display() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Renderer::Config c;
        c.headless = true;
        renderer.Init(c);
    }
};

// The stage and the world, with a fresh player record in a folder of its own.
struct Run {
    std::filesystem::path dir;
    engine::SceneTree tree;
    engine::DrawList list;
    WorldManager* world = nullptr;

    Run() {
        static Display display;
        engine::Log::SetConsole(false);
        dir = std::filesystem::temp_directory_path() / ("cm_bench_world_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::SetPersistentDataPath(dir.string());
        Global::ResetInstance();
        RandomManager::SetSeedOption(7);
        engine::Audio::SetDevice(std::make_unique<engine::SilentAudioDevice>());
        AudioManager::ResetInstance();
        AudioManager::SetSceneTree(&tree);

        world = MainSceneLayout::BuildInto(tree)->WORLD_MANAGER;
        tree.Update(kFrame);  // the scene starts: panels, world, title music
        Start();
    }
    ~Run() {
        AudioManager::ResetInstance();
        AudioManager::SetSceneTree(nullptr);
        engine::Audio::Close();
        Global::ResetInstance();
        engine::SetPersistentDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Frame() {
        tree.Update(kFrame);  // the scene manager runs the world's frame step
        tree.FlushDestroyed();
        engine::BuildDrawList(tree, list);
    }
    // A fresh run, under way in GAME_MAIN.
    void Start() {
        if (world->GetState() != WorldManager::TITLE_OPEN && world->GetState() != WorldManager::TITLE_MAIN) {
            world->InitWorldManager();
        }
        while (world->GetState() != WorldManager::TITLE_MAIN) Frame();
        world->BtnHeroMoveEx(true);
        while (world->GetState() != WorldManager::GAME_MAIN) Frame();
    }
    // The autopilot's tap: forward, up from step 8; the step ahead is emptied so that it lives on.
    void Tap() {
        if (world->mStepNum == 8) {
            world->BtnHeroHop();
            return;
        }
        Floor* base = world->FLOOR_MANAGER->GetBaseFloor();
        base->GetTargetMonster(world->mStepNum + 1)->InitMonster(MonsterId::ZERO);
        base->GetTargetMonster(world->mStepNum)->InitMonster(MonsterId::ZERO);
        world->BtnHeroMoveEx(true);
    }
};

long PeakRssKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// A frame of a run with a tap every quarter second, so the animations, the floor ring and the
// stage scroll are all at work; the magma rises and its levels change as in play.
void BM_RunFrame(benchmark::State& state) {
    auto run = std::make_unique<Run>();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 15 == 0) run->Tap();
        run->Frame();
        if (run->world->GetState() != WorldManager::GAME_MAIN) {
            state.PauseTiming();
            run->Start();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(run->list.Commands().data());
    }
    state.counters["floor"] = run->world->mFloorNum;
    state.counters["draw_commands"] = static_cast<double>(run->list.Commands().size());
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

// One step forward and one back on an empty stretch: every monster of the ring takes its turn.
void BM_StepMove(benchmark::State& state) {
    auto run = std::make_unique<Run>();
    Floor* base = run->world->FLOOR_MANAGER->GetBaseFloor();
    for (int k = 0; k < 9; ++k) base->GetTargetMonster(k)->InitMonster(MonsterId::ZERO);
    bool front = true;
    for (auto _ : state) {
        run->world->BtnHeroMoveEx(front);
        front = !front;
    }
    if (run->world->GetState() != WorldManager::GAME_MAIN) state.SkipWithError("the hero died");
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_StepMove)->Unit(benchmark::kMicrosecond);

// The dearest move: the hop up from step 8, which pays the floor's coins, moves the floor ring
// and refills the floor that falls out of it.
void BM_HopUpMove(benchmark::State& state) {
    auto run = std::make_unique<Run>();
    WorldManager* w = run->world;
    for (auto _ : state) {
        state.PauseTiming();
        w->mStepNum = 8;
        w->mMagmaPosition = 0.0f;
        state.ResumeTiming();
        w->BtnHeroHop();
    }
    state.counters["floor"] = w->mFloorNum;
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_HopUpMove)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
