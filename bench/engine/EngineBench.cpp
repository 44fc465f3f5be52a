// Per-frame cost of a 1,000-node scene (update + draw list, rasterisation apart), start-up of the
// headless binary to its first frame, and peak memory.
//
//   build/bin/bench_engine
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Measures scene update and draw-list building, rasterisation of a finished list, and whole runs
// of the game binary. The first two build the same synthetic scene and run an update before
// timing, so first-frame work stays out of the figures. They share one headless renderer within
// this process, while the start-up measurement spawns a fresh child for each iteration.
extern char** environ;

namespace {

// Moves a share of the nodes every frame, as the tower's units and boards do.
struct Bob : engine::Component {
    float phase = 0.0f;
    void Update(float dt) override {
        phase += dt;
        GetNode()->SetLocalPositionY(std::sin(phase) * 2.0f);
    }
};

// The node count is kept by hand as BuildScene creates nodes; it both stops the filling loop and
// is reported as a counter, so each new node needs its own increment.
struct Scene {
    engine::SceneTree tree;
    engine::DrawList list;
    int nodes = 0;
};

// 1,000 nodes: a stage of 600 images (a tenth of them animated), 200 labels in boards, and a
// scroll view with 40 rows of an image and three labels.
std::unique_ptr<Scene> BuildScene() {
    auto s = std::make_unique<Scene>();
    // Four bytes per pixel, 4096 in all. The 64 by 16 area has room for four 16-pixel squares, and
    // the blocks below index cells 0 to 3.
    std::vector<std::uint8_t> px(64 * 16 * 4, 200);
    const auto& cells = engine::Resources::AddTexture("Bench/cells16x16", engine::Texture::FromPixels(64, 16, px));
    engine::Node* canvas = s->tree.CreateNode("Canvas");
    ++s->nodes;
    engine::Node* stage = canvas->CreateChild("Stage");
    ++s->nodes;
    for (int i = 0; i < 600; ++i) {
        engine::Node* n = stage->CreateChild("Block");
        // Twelve blocks per row: block 13 is column 1, row 1, giving x = -54 and y = -144.
        n->SetLocalPosition(static_cast<float>((i % 12) * 12 - 66), static_cast<float>((i / 12) * 6 - 150));
        n->AddComponent<engine::Image>(cells[static_cast<size_t>(i % 4)])->SetRaycastTarget(false);
        if (i % 10 == 0) n->AddComponent<Bob>();
        ++s->nodes;
    }
    engine::Node* board = canvas->CreateChild("Board");
    ++s->nodes;
    for (int i = 0; i < 196; ++i) {
        engine::Node* n = board->CreateChild("Text");
        n->SetLocalPosition(static_cast<float>((i % 4) * 36 - 54), static_cast<float>((i / 4) * 5 - 120));
        n->AddComponent<engine::Label>(i % 2 == 0 ? "ランキング" : "SCORE 12345", 8.0f);
        ++s->nodes;
    }
    engine::Node* view = canvas->CreateChild("Scroll");
    auto* sv = view->AddComponent<engine::ScrollView>();
    sv->SetSize(120, 100);
    ++s->nodes;
    engine::Node* content = view->CreateChild("Content");
    sv->SetContent(content);
    ++s->nodes;
    // Fills whatever is left of the 1,000. The count arrives here at 801, so 49 full rows of four
    // nodes bring it to 997, and a fiftieth row gets only two labels. The inner loop repeats the
    // limit so that the last row cannot overshoot.
    while (s->nodes < 1000) {
        engine::Node* row = content->CreateChild("Row");
        row->SetLocalPosition(0, -static_cast<float>(content->GetChildCount()) * 20.0f);
        row->AddComponent<engine::Image>(cells[0])->SetSize(110, 18);
        ++s->nodes;
        for (int k = 0; k < 3 && s->nodes < 1000; ++k) {
            row->CreateChild("Cell")->AddComponent<engine::Label>("12位 ナイト", 8.0f);
            ++s->nodes;
        }
    }
    // Set once the rows exist, because the height follows from their number: 50 rows at 20 units
    // each give 1000.
    sv->SetContentHeight(static_cast<float>(content->GetChildCount()) * 20.0f);
    return s;
}

struct Display {
    engine::Renderer renderer;
    Display() {
        // Must precede Init, since SDL reads the variable when it picks a video driver. The final
        // 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Renderer::Config c;
        c.headless = true;
        renderer.Init(c);
    }
};

// Built on the first call and kept until the process exits, so repeated benchmark runs do not
// initialise the renderer again.
Display& TheDisplay() {
    static Display d;
    return d;
}

void BM_UpdateAndDrawList_1000Nodes(benchmark::State& state) {
    engine::Log::SetConsole(false);
    TheDisplay();
    auto s = BuildScene();
    s->tree.Update(1.0f / 60.0f); // starts, label textures
    engine::BuildDrawList(s->tree, s->list);
    for (auto _ : state) {
        // A fixed step keeps the simulated time per iteration independent of how fast the machine
        // runs.
        s->tree.Update(1.0f / 60.0f);
        s->tree.FlushDestroyed();
        engine::BuildDrawList(s->tree, s->list);
        benchmark::DoNotOptimize(s->list.Commands().data());
    }
    state.counters["nodes"] = s->nodes;
    state.counters["commands"] = static_cast<double>(s->list.Commands().size());
    // This is the high-water mark of the whole process, so benchmarks that ran earlier count too.
    // Linux reports it in kilobytes, hence the division by 1024.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_UpdateAndDrawList_1000Nodes)->Unit(benchmark::kMicrosecond);

// For comparison only: rasterising the same frame with the software renderer.
void BM_Rasterise_1000Nodes(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Display& d = TheDisplay();
    auto s = BuildScene();
    s->tree.Update(1.0f / 60.0f);
    engine::BuildDrawList(s->tree, s->list);
    // The list is built once and drawn repeatedly, which keeps update and list-building cost out
    // of this figure.
    for (auto _ : state) {
        d.renderer.Render(s->list);
        d.renderer.Present();
    }
}
BENCHMARK(BM_Rasterise_1000Nodes)->Unit(benchmark::kMillisecond);

// Process start to the end of the first frame: spawns the real binary headless for one frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    // Without the variable, the path is relative to the working directory, so the benchmark then
    // has to start where build/ is found.
    const char* bin = std::getenv("CM_BINARY_DIR");
    const std::string path = std::string(bin != nullptr ? bin : "build") + "/bin/cindermount";
    long peakKb = 0;
    for (auto _ : state) {
        const char* argv[] = {path.c_str(), "--headless", "--frames", "1", nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Descriptor 2 is the child's standard error; its output is discarded and this process
        // keeps its own.
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // A non-zero result means there is no child to wait for, so this branch releases the file
        // actions and leaves before wait4.
        if (posix_spawn(&pid, path.c_str(), &fa, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            state.SkipWithError("cannot start cindermount (build it first, or set CM_BINARY_DIR)");
            posix_spawn_file_actions_destroy(&fa);
            break;
        }
        int status = 0;
        rusage ru{};
        // Reaps this child and returns its own resource usage, separate from the benchmark
        // process. The clock stops only after the child has exited, so its shutdown is part of the
        // measured time.
        wait4(pid, &status, 0, &ru);
        const auto t1 = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&fa);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cindermount failed");
            break;
        }
        peakKb = std::max(peakKb, ru.ru_maxrss);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["child_peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
// Manual time makes the library use the value passed to SetIterationTime, leaving out the
// file-action setup. The fixed count limits the run to 20 process launches.
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
