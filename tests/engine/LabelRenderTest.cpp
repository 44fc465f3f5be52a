// Labels through the real software renderer: what reaches the screen is the glyph bitmap with
// every pixel a whole 3x3 block at the default window scale, and a label first drawn before any
// renderer existed still shows up once one does.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "UiFixture.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"

namespace {

class LabelRenderTest : public UiFixture {
protected:
    void TearDown() override {
        renderer.Shutdown();
        UiFixture::TearDown();
    }
    engine::Renderer renderer;
};

} // namespace

TEST_F(LabelRenderTest, GlyphPixelsReachTheScreenAsWholeBlocks) {
    engine::Label* label = NN(NN(tree.CreateNode("Label"))->AddComponent<engine::Label>("ラA", 8.0f));
    label->SetAlignment(engine::HAlign::Center, engine::VAlign::Middle);
    label->SetColor(engine::Color{1.0f, 1.0f, 0.0f, 1.0f});

    Frame();  // no renderer yet: the texture has no pixels on a GPU
    ASSERT_NE(list.Commands().size(), 0u);
    EXPECT_EQ(NN(list.Commands().back().texture)->Handle(), nullptr);

    engine::Renderer::Config config;
    config.headless = true;
    config.vsync = false;
    ASSERT_TRUE(renderer.Init(config));
    Frame();
    ASSERT_NE(NN(list.Commands().back().texture)->Handle(), nullptr);
    renderer.Render(list);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("cm_label_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(renderer.Capture(path));
    engine::PngImage shot;
    ASSERT_TRUE(engine::ReadPng(path, shot));
    std::filesystem::remove(path);

    const engine::TextBitmap& bmp = label->GetBitmap();
    ASSERT_EQ(bmp.width, 12);
    ASSERT_EQ(bmp.height, 8);
    const float scale = engine::Screen::Scale();
    ASSERT_EQ(scale, 3.0f);
    const engine::Rect r = label->GetTextRect();
    const engine::Vec2 topLeft = engine::Screen::CanvasToPixel({r.x, r.y + r.h});
    const int x0 = static_cast<int>(topLeft.x + 0.5f);
    const int y0 = static_cast<int>(topLeft.y + 0.5f);
    int lit = 0;
    for (int by = 0; by < bmp.height; ++by) {
        for (int bx = 0; bx < bmp.width; ++bx) {
            const bool set = bmp.At(bx, by) != 0;
            lit += set ? 1 : 0;
            for (int sy = 0; sy < 3; ++sy) {
                for (int sx = 0; sx < 3; ++sx) {
                    const size_t i = (static_cast<size_t>(y0 + by * 3 + sy) * static_cast<size_t>(shot.width) +
                                      static_cast<size_t>(x0 + bx * 3 + sx)) * 4;
                    ASSERT_LT(i + 3, shot.rgba.size());
                    // Yellow where the glyph is, the black clear colour elsewhere; nothing in between.
                    EXPECT_EQ(shot.rgba[i + 0], set ? 255 : 0) << bx << "," << by;
                    EXPECT_EQ(shot.rgba[i + 1], set ? 255 : 0) << bx << "," << by;
                    EXPECT_EQ(shot.rgba[i + 2], 0) << bx << "," << by;
                }
            }
        }
    }
    EXPECT_GT(lit, 10);
}
