/*
 * Checks how sheets are cut into sprites and looked up by path, and how canvas units map to window
 * pixels. Resources and Screen hold static state, so the fixture empties the resource cache around
 * each test and points the root at the test data, and the Screen test restores the window size at
 * its end. Sheet tests read pictures below that root or register pixels made in code under a path.
 */
#include "engine/core/Log.h"
#include "engine/render/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using engine::IntRect;
using engine::Resources;

namespace {

// Without CM_SOURCE_DIR the path starts at the working directory, so the tests must then run from
// the source root.
std::string DataDir() {
    const char* src = std::getenv("CM_SOURCE_DIR");
    return std::string(src != nullptr ? src : ".") + "/tests/engine/data";
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        Resources::Clear();
        Resources::SetRoot(DataDir());
    }
    void TearDown() override {
        Resources::Clear();
        engine::Log::SetConsole(true);
    }
};

} // namespace

TEST_F(ResourcesTest, CellSizeComesFromTheEndOfTheName) {
    struct Case {
        const char* path;
        bool ok;
        int w, h;
    };
    // A size needs a number above zero on both sides of the x, at the very end of the path; a0x4
    // fails on its zero width.
    const Case cases[] = {{"Sprites/Unit/monster13x13", true, 13, 13},
                          {"Sprites/Ui/button24x16", true, 24, 16},
                          {"Sprites/Ui/title", false, 0, 0},
                          {"Sprites/x13", false, 0, 0},
                          {"Sprites/13x", false, 0, 0},
                          {"Sprites/a0x4", false, 0, 0},
                          {"12x8", true, 12, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int w = 0;
        int h = 0;
        EXPECT_EQ(Resources::ParseCellSize(c.path, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

TEST_F(ResourcesTest, SheetsAreCutInReadingOrderDroppingPartialCells) {
    const auto& sprites = Resources::LoadSprites("Sheets/grid4x3");
    ASSERT_EQ(sprites.size(), 6u) << engine::Log::Recent(4); // 14x6 picture: 3 whole columns, 2 rows
    // Row by row: index 4 is row 1, column 1, so x = 4 and y = 3. The last 14 - 3 * 4 = 2 pixel
    // columns are dropped.
    const IntRect expected[] = {{0, 0, 4, 3}, {4, 0, 4, 3}, {8, 0, 4, 3}, {0, 3, 4, 3}, {4, 3, 4, 3}, {8, 3, 4, 3}};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(sprites[i].rect, expected[i]) << i;
    EXPECT_EQ(sprites[0].texture, sprites[5].texture); // one texture per sheet
    EXPECT_EQ(Resources::LoadSprite("Sheets/grid4x3", 4).rect, expected[4]);
    // One past the last index and a negative one both give the null sprite.
    EXPECT_FALSE(Resources::LoadSprite("Sheets/grid4x3", 6));
    EXPECT_FALSE(Resources::LoadSprite("Sheets/grid4x3", -1));

    const auto& whole = Resources::LoadSprites("Sheets/whole");
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].rect, (IntRect{0, 0, 5, 7}));
}

TEST_F(ResourcesTest, AMissingFileIsLoggedOnceAndGivesTheNullSprite) {
    engine::Log::ClearRecent();
    EXPECT_TRUE(Resources::LoadSprites("Sheets/missing8x8").empty());
    EXPECT_FALSE(Resources::LoadSprite("Sheets/missing8x8"));
    const std::string log = engine::Log::Recent(10);
    const size_t first = log.find("cannot load 'Sheets/missing8x8'");
    // Needed before the next check: with no message at all, find and rfind would both give npos
    // and compare equal.
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(first, log.rfind("cannot load 'Sheets/missing8x8'")); // once
}

TEST_F(ResourcesTest, TexturesMadeInCodeAreFoundByPath) {
    // 8 x 4 pixels of 4 bytes; the 4x4 in the path then cuts them into 2 sprites.
    std::vector<std::uint8_t> px(8 * 4 * 4, 255);
    Resources::AddTexture("Made/strip4x4", engine::Texture::FromPixels(8, 4, px));
    ASSERT_NE(Resources::Find("Made/strip4x4"), nullptr);
    EXPECT_EQ(Resources::LoadSprites("Made/strip4x4").size(), 2u);
    EXPECT_EQ(Resources::Find("Made/other"), nullptr);
}

TEST(Screen, CanvasIs144UnitsWideWithWholePixelScaleWhereItFits) {
    struct Case {
        int w, h;
        float scale, offsetX, canvasH;
    };
    // Scale is width / 144, rounded down once it reaches 1 and left fractional below that. For
    // 1080, 7 * 144 = 1008 leaves 72 pixels, 36 on each side. Canvas height is the window height
    // divided by the scale.
    const Case cases[] = {
        {432, 768, 3.0f, 0.0f, 256.0f},      // the default window, 9:16
        {720, 1440, 5.0f, 0.0f, 288.0f},     // 1:2
        {1080, 1920, 7.0f, 36.0f, 1920.0f / 7.0f}, // 7.5 px per unit: whole 7, bars of 36 px
        {100, 178, 100.0f / 144.0f, 0.0f, 178.0f / (100.0f / 144.0f)}, // smaller than the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::SetPixelSize(c.w, c.h);
        EXPECT_FLOAT_EQ(engine::Screen::Scale(), c.scale);
        EXPECT_FLOAT_EQ(engine::Screen::OffsetX(), c.offsetX);
        EXPECT_NEAR(engine::Screen::CanvasHeight(), c.canvasH, 1e-3f);
        const engine::Vec2 right = engine::Screen::CanvasToPixel({72.0f, 0.0f});
        EXPECT_NEAR(right.x, c.offsetX + 144.0f * c.scale, 1e-3f);
        const engine::Vec2 back = engine::Screen::PixelToCanvas(engine::Screen::CanvasToPixel({-30.0f, 50.0f}));
        EXPECT_NEAR(back.x, -30.0f, 1e-3f);
        EXPECT_NEAR(back.y, 50.0f, 1e-3f);
    }
    engine::Screen::SetPixelSize(432, 768);
}
