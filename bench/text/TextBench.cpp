// Cost of laying out text: what a label pays when its text changes (a counter every frame, a
// board full of rows when it opens).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/DrawList.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Label.h"

namespace {

void BM_RasteriseShortLabel(benchmark::State& state) {
    engine::TextRasterizer& r = engine::TextRasterizer::Shared();
    engine::TextStyle style;
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.Render("FPS:" + std::to_string(n++ % 100), style));
    }
}
BENCHMARK(BM_RasteriseShortLabel);

void BM_RasteriseResultMessage(benchmark::State& state) {
    engine::TextRasterizer& r = engine::TextRasterizer::Shared();
    engine::TextStyle style;
    style.align = engine::HAlign::Center;
    style.maxWidth = 128;
    const std::string text =
        " 12階3歩に到達！！\r\nプレイ時間 95秒　獲得コイン 120G\r\nスライムに押しつぶされてしまった…\r\nまたの挑戦を待っている！";
    for (auto _ : state) benchmark::DoNotOptimize(r.Render(text, style));
}
BENCHMARK(BM_RasteriseResultMessage);

// A ranking board's worth of labels (40 rows, two labels each) built and drawn once, without a
// renderer: layout and texture pixels, no GPU upload.
void BM_BoardOfLabels(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::SceneTree tree;
        for (int i = 0; i < 40; ++i) {
            engine::Node* row = tree.CreateNode("Row");
            row->AddComponent<engine::Label>(std::to_string(i + 1) + "位");
            engine::Node* text = row->CreateChild("Text");
            text->AddComponent<engine::Label>(std::to_string(i) + "階" + std::to_string(i % 10) + "歩　(" +
                                              std::to_string(i * 13) + "G)\r\n ナイト" + std::to_string(i));
        }
        engine::DrawList list;
        state.ResumeTiming();
        engine::BuildDrawList(tree, list);
        benchmark::DoNotOptimize(list.Commands().size());
    }
}
BENCHMARK(BM_BoardOfLabels)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
