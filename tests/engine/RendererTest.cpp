// Rasterises small scenes with the headless software renderer and probes the pixels.
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/NineSlice.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

using engine::Color;
using engine::Node;

namespace {

// Colours are packed as 0xRRGGBB, the form At() returns, so probes compare directly.
constexpr unsigned kRed = 0xff0000;
constexpr unsigned kGreen = 0x00ff00;
constexpr unsigned kBlue = 0x0000ff;
constexpr unsigned kWhite = 0xffffff;
constexpr unsigned kBlack = 0x000000;

// Nodes go into the tree, Render() draws them and reads the frame back from a PNG, and At() looks
// up single pixels of it, so At() needs a captured frame first.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::Renderer::Config c;
        c.headless = true;
        c.width = 144; // one pixel per canvas unit, 256 units tall
        c.height = 256;
        ASSERT_TRUE(renderer.Init(c));
        // The process id keeps test processes that run at the same time from overwriting each
        // other's capture.
        shot = std::filesystem::temp_directory_path() / ("cm_render_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        engine::Resources::Clear();
        renderer.Shutdown();
        std::filesystem::remove(shot);
        // Screen is static, so the size is put back for tests that run later in the same process.
        engine::Screen::SetPixelSize(432, 768);
        engine::Log::SetConsole(true);
    }

    // A sprite of one row of colours, one pixel each.
    engine::Sprite Strip(const char* path, std::initializer_list<unsigned> colours) {
        std::vector<std::uint8_t> px;
        for (unsigned c : colours) {
            px.insert(px.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c), 255});
        }
        // front() is the whole strip only while the path does not end in a cell size such as 4x4,
        // which would cut the texture into cells.
        return engine::Resources::AddTexture(path, engine::Texture::FromPixels(static_cast<int>(colours.size()), 1, px))
            .front();
    }

    // With the default pivot, x and y are the centre of the picture, relative to the parent.
    engine::Image* Picture(engine::Sprite sprite, float x, float y, float w, float h, Node* parent = nullptr) {
        Node* n = tree.CreateNode("Picture", parent);
        n->SetLocalPosition(x, y);
        auto* img = n->AddComponent<engine::Image>(sprite);
        img->SetSize(w, h);
        return img;
    }

    // A failed ASSERT returns from this helper only, and the calling test runs on. The size checks
    // matter because At() assumes rows of 144 pixels.
    void Render() {
        engine::BuildDrawList(tree, list);
        renderer.Render(list);
        ASSERT_TRUE(renderer.Capture(shot.string()));
        ASSERT_TRUE(engine::ReadPng(shot.string(), image));
        ASSERT_EQ(image.width, 144);
        ASSERT_EQ(image.height, 256);
    }

    // The colour drawn at a canvas point.
    unsigned At(float x, float y) const {
        const engine::Vec2 p = engine::Screen::CanvasToPixel({x, y});
        // Four bytes per pixel, rows of 144: column 5 of row 2 starts at byte (2 * 144 + 5) * 4 =
        // 1172. The point has to lie on the screen, with x from -72 to just below 72.
        const size_t i = (static_cast<size_t>(std::floor(p.y)) * 144 + static_cast<size_t>(std::floor(p.x))) * 4;
        return (unsigned{image.rgba[i]} << 16) | (unsigned{image.rgba[i + 1]} << 8) | image.rgba[i + 2];
    }

    engine::Renderer renderer;
    engine::SceneTree tree;
    engine::DrawList list;
    engine::PngImage image;
    std::filesystem::path shot;
};

} // namespace

TEST_F(RendererTest, SpritesFollowMirroringAndRotation) {
    const engine::Sprite redBlue = Strip("T/redblue", {kRed, kBlue});
    Picture(redBlue, -40.5f, 100, 20, 10);
    Picture(redBlue, 0.5f, 100, 20, 10)->GetNode()->SetLocalScale(-1, 1);
    Picture(redBlue, 40.5f, 100, 20, 10)->GetNode()->SetLocalRotation(90);
    Render();
    struct Probe {
        const char* what;
        float x, y;
        unsigned colour;
    };
    // Each texel is 10 units wide. The plain picture spans -50.5 to -30.5 and changes colour at
    // -40.5; mirroring swaps the sides around 0.5. A turn of 90 degrees takes the left, red end to
    // the bottom and leaves the picture 10 wide, from 35.5 to 45.5, so x = 47 misses it.
    const Probe probes[] = {
        {"plain left", -45, 100, kRed},       {"plain right", -36, 100, kBlue},
        {"mirrored left", -4, 100, kBlue},    {"mirrored right", 5, 100, kRed},
        {"rotated bottom", 40, 93, kRed},     {"rotated top", 40, 107, kBlue},
        {"rotated is narrow", 47, 100, kBlack},
    };
    for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
}

TEST_F(RendererTest, RadialFillGoesClockwiseFromTheTop) {
    struct Case {
        float fill;
        std::array<unsigned, 4> quadrants; // top right, bottom right, bottom left, top left
    };
    // The probes sit 10 units from the centre on both axes, one in each quarter of the 40 x 40
    // square, so a step of 0.25 adds one quadrant. The empty fill follows the full one and so also
    // needs the previous frame to be wiped.
    const Case cases[] = {{0.25f, {kWhite, kBlack, kBlack, kBlack}},
                          {0.5f, {kWhite, kWhite, kBlack, kBlack}},
                          {0.75f, {kWhite, kWhite, kWhite, kBlack}},
                          {1.0f, {kWhite, kWhite, kWhite, kWhite}},
                          {0.0f, {kBlack, kBlack, kBlack, kBlack}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        engine::SceneTree t;
        Node* n = t.CreateNode("Ring");
        auto* img = n->AddComponent<engine::Image>();
        img->SetSize(40, 40);
        img->SetFillAmount(c.fill);
        engine::BuildDrawList(t, list);
        renderer.Render(list);
        ASSERT_TRUE(renderer.Capture(shot.string()));
        ASSERT_TRUE(engine::ReadPng(shot.string(), image));
        EXPECT_EQ(At(10, 10), c.quadrants[0]);
        EXPECT_EQ(At(10, -10), c.quadrants[1]);
        EXPECT_EQ(At(-10, -10), c.quadrants[2]);
        EXPECT_EQ(At(-10, 10), c.quadrants[3]);
    }
}

TEST_F(RendererTest, ColourAndOpacityMultiplyAndClipsCut) {
    struct Clipper : engine::Component {
        // Clips x to -20 to 20 and y to -80 to -60. The green picture spans x -50 to 50, so it
        // shows at 0 but not at 30. The second picture is a root node, outside this push and pop.
        void Draw(engine::DrawList& l) override { l.PushClip(engine::Rect{-20, -80, 40, 20}); }
        void DrawAfterChildren(engine::DrawList& l) override { l.PopClip(); }
    };
    const engine::Sprite white = Strip("T/white", {kWhite});
    Node* clip = tree.CreateNode("Clip");
    clip->AddComponent<Clipper>();
    Picture(white, 0, -70, 100, 10, clip)->SetColor(Color::FromHex(kGreen)); // white sprite tinted green
    Picture(engine::Sprite{}, 0, 60, 20, 20)->SetColor(Color::FromHex(kWhite, 0.5f)); // plain, half opaque
    Render();
    EXPECT_EQ(At(0, -70), kGreen);
    EXPECT_EQ(At(30, -70), kBlack);
    const unsigned grey = At(0, 60);
    // Half of 255 over black is 127.5, and the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(static_cast<int>(grey & 0xff), 128, 2);
}

TEST_F(RendererTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // Cells run row by row from the top left, so 4 is the centre and the other even indices are
    // corners.
    std::array<engine::Sprite, 9> cells{};
    const engine::Sprite r = Strip("T/r", {kRed});
    const engine::Sprite g = Strip("T/g", {kGreen});
    const engine::Sprite b = Strip("T/b", {kBlue});
    for (size_t i : {0u, 2u, 6u, 8u}) cells[i] = r; // 1x1 corners: one unit each
    for (size_t i : {1u, 3u, 5u, 7u}) cells[i] = g;
    cells[4] = b;
    Node* n = tree.CreateNode("Frame");
    n->SetLocalPosition(0, -100);
    auto* frame = n->AddComponent<engine::NineSlice>();
    frame->SetCells(cells);
    frame->SetSize(30, 12);
    Render();
    // The frame covers x -15 to 15 and y -106 to -94. With borders one unit thick, the middle of
    // this corner is at (-14.5, -94.5).
    EXPECT_EQ(At(-14.5f, -94.5f), kRed);   // top-left corner pixel
    EXPECT_EQ(At(0, -94.5f), kGreen);      // top edge, stretched
    EXPECT_EQ(At(-14.5f, -100), kGreen);   // left edge
    EXPECT_EQ(At(0, -100), kBlue);         // centre
    EXPECT_EQ(At(14.5f, -105.5f), kRed);   // bottom-right corner
    EXPECT_EQ(At(16, -100), kBlack);       // outside
    EXPECT_EQ(list.HitTest(0, -100), n);
}

TEST_F(RendererTest, ClipsAndScreenEdgesCutScaledSpritesOnTheRightTexels) {
    // Four texels of 10 pixels each; the clip cuts the first and last one in the middle.
    struct Clipper : engine::Component {
        void Draw(engine::DrawList& l) override { l.PushClip(engine::Rect{-15, -50, 30, 100}); }
        void DrawAfterChildren(engine::DrawList& l) override { l.PopClip(); }
    };
    const engine::Sprite strip = Strip("T/rgbw", {kRed, kGreen, kBlue, kWhite});
    Node* clip = tree.CreateNode("Clip");
    clip->AddComponent<Clipper>();
    Picture(strip, 0, 20, 40, 10, clip);
    // Mirrored about x = 0: white now runs from -20 to -10 and red from 10 to 20, cut by the same
    // clip.
    Picture(strip, 0, 0, 40, 10, clip)->GetNode()->SetLocalScale(-1, 1);
    Picture(strip, -60, -80, 40, 10); // hangs over the left edge of the screen (x -80..-40)
    Render();
    struct Probe {
        const char* what;
        float x, y;
        unsigned colour;
    };
    // Uncut, red runs from -20 to -10, so the clip at -15 leaves half of it. At the screen edge, x
    // = -72, only 2 of red's 10 pixels remain and green starts at -70; sampling that restarted
    // with red at the edge would still give red at -65.
    const Probe probes[] = {
        {"cut first texel", -13, 20, kRed},   {"second", -5, 20, kGreen},      {"third", 5, 20, kBlue},
        {"cut last texel", 13, 20, kWhite},   {"clipped away", 17, 20, kBlack}, {"clipped away left", -17, 20, kBlack},
        {"mirrored first", -13, 0, kWhite},   {"mirrored second", -5, 0, kBlue}, {"mirrored last", 13, 0, kRed},
        {"edge: cut texel", -71.5f, -80, kRed}, {"edge: next", -65, -80, kGreen}, {"edge: last", -45, -80, kWhite},
    };
    for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
}
