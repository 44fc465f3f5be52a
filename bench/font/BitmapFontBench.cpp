// Cost of the bitmap-font numbers the run redraws: a score that keeps its length (sprites swapped
// in place), one that grows (the row rebuilt, the old glyph nodes deleted at the frame's end), and
// the gallery scene built whole.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "layout/GalleryScene.h"
#include "text/BitmapFont.h"

namespace {

struct FontScene {
    FontScene() {
        engine::Resources::SetRoot(CM_RESOURCE_DIR);
        engine::Node* holder = tree.CreateNode("Templates");
        holder->SetActive(false);
        engine::Node* glyph = holder->CreateChild("Glyph");
        glyph->AddComponent<engine::Image>();
        font = tree.CreateNode("Score")->AddComponent<BitmapFont>(glyph, BitmapFont::FONT_10X12, "0",
                                                                 BitmapFont::CENTER);
    }
    engine::SceneTree tree;
    BitmapFont* font = nullptr;
};

void BM_UpdateSameLength(benchmark::State& state) {
    FontScene s;
    s.font->InitString("100000", BitmapFont::CENTER);
    int score = 100000;
    for (auto _ : state) {
        s.font->UpdateString(std::to_string(score));
        score = score == 999999 ? 100000 : score + 1;
        s.tree.FlushDestroyed();
    }
}
BENCHMARK(BM_UpdateSameLength);

void BM_UpdateRebuild(benchmark::State& state) {
    FontScene s;
    const std::string texts[] = {"99999", "100000"};
    size_t i = 0;
    for (auto _ : state) {
        s.font->UpdateString(texts[i]);
        i ^= 1u;
        s.tree.FlushDestroyed();
    }
}
BENCHMARK(BM_UpdateRebuild);

void BM_BuildGallery(benchmark::State& state) {
    engine::Resources::SetRoot(CM_RESOURCE_DIR);
    for (auto _ : state) {
        engine::SceneTree tree;
        GalleryScene::Build(tree);
        benchmark::DoNotOptimize(tree.Root()->GetChildCount());
    }
}
BENCHMARK(BM_BuildGallery)->Unit(benchmark::kMillisecond);

} // namespace
