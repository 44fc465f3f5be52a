#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/text/TextRasterizer.h"
#include "engine/text/Utf8.h"

using engine::HAlign;
using engine::TextBitmap;
using engine::TextRasterizer;
using engine::TextStyle;

namespace {

class TextRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(raster.PrimaryLoaded()) << "fonts-misaki missing (scripts/setup.sh installs it)"; }

    TextBitmap Render(std::string_view text, float size = 8, HAlign align = HAlign::Left, float maxWidth = 0) {
        TextStyle style;
        style.fontSize = size;
        style.align = align;
        style.maxWidth = maxWidth;
        return raster.Render(text, style);
    }

    TextRasterizer raster;
};

// Pixels of one bitmap region, as text, so failures show the glyph.
std::string Picture(const TextBitmap& b, int x0, int y0, int w, int h, int step = 1) {
    std::string s;
    for (int y = y0; y < y0 + h; y += step) {
        for (int x = x0; x < x0 + w; x += step) s += b.At(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

} // namespace

TEST_F(TextRasterizerTest, JapaneseTextRendersAtTheEightPixelGrid) {
    struct Case {
        const char* text;
        int width;
    };
    // Misaki is full-width 8 px, half-width 4 px, 8 px per line.
    const Case cases[] = {{"ランキング", 40}, {"まだデータがありません", 88}, {"VER 1.0.7", 36}, {"ｶﾀｶﾅ", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextBitmap b = Render(c.text);
        EXPECT_EQ(b.width, c.width);
        EXPECT_EQ(b.height, 8);
        ASSERT_EQ(b.lines.size(), 1u);
        EXPECT_FALSE(b.lines[0].fallback);
        EXPECT_GT(b.CountSet(0, 0, b.width, b.height), c.width);  // real ink, not a blank box
    }
    // Two different strings give different pictures (the glyphs are really drawn).
    EXPECT_NE(Render("ランキング").alpha, Render("ランキンク").alpha);
}

TEST_F(TextRasterizerTest, SplitsLinesOnCrLfLoneLfAndLoneCr) {
    struct Case {
        std::u32string text;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {U"", {U""}},
        {U"abc", {U"abc"}},
        {U"a\r\nb", {U"a", U"b"}},
        {U"a\nb\r\nc", {U"a", U"b", U"c"}},
        {U"a\rb", {U"a", U"b"}},
        {U"a\r\n", {U"a", U""}},
        {U"\r\n\r\n", {U"", U"", U""}},
        {U"a\n\rb", {U"a", U"", U"b"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextRasterizer::SplitLines(cases[i].text), cases[i].lines);
    }
}

TEST_F(TextRasterizerTest, CrLfTextStacksLinesEightPixelsApart) {
    const TextBitmap b = Render("{0}階{1}歩\r\n name");
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.height, 16);
    EXPECT_EQ(b.lines[0].y, 0);
    EXPECT_EQ(b.lines[1].y, 8);
    EXPECT_EQ(b.lines[1].width, 20);  // " name": five half-width cells
    EXPECT_GT(b.CountSet(0, 8, b.width, 16), 0);

    // Empty lines still take their height, so blank lines space a board.
    const TextBitmap blank = Render("a\r\n\r\nb");
    ASSERT_EQ(blank.lines.size(), 3u);
    EXPECT_EQ(blank.height, 24);
    EXPECT_EQ(blank.CountSet(0, 8, blank.width, 16), 0);
}

TEST_F(TextRasterizerTest, AlignmentOffsetsLinesInsideTheWidestLine) {
    struct Case {
        HAlign align;
        int shortX;
    };
    // "ab" is 8 px, "abcd" 16 px wide.
    const Case cases[] = {{HAlign::Left, 0}, {HAlign::Center, 4}, {HAlign::Right, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const TextBitmap b = Render("ab\nabcd", 8, c.align);
        ASSERT_EQ(b.width, 16);
        EXPECT_EQ(b.lines[0].x, c.shortX);
        EXPECT_EQ(b.lines[1].x, 0);
        // The ink of the short line lies only inside its own span.
        EXPECT_EQ(b.CountSet(0, 0, c.shortX, 8), 0);
        EXPECT_EQ(b.CountSet(c.shortX + 8, 0, 16, 8), 0);
        EXPECT_GT(b.CountSet(c.shortX, 0, c.shortX + 8, 8), 0);
    }
    // An odd difference rounds the centred line to a whole pixel.
    EXPECT_EQ(Render("a\nabcdefgh", 8, HAlign::Center).lines[0].x, 14);
    EXPECT_EQ(Render("あ\nabcd", 8, HAlign::Center).lines[0].x, 4);
}

TEST_F(TextRasterizerTest, SixteenIsTheEightPixelDesignDoubled) {
    const TextBitmap small = Render("ラA");
    const TextBitmap big = Render("ラA", 16);
    ASSERT_EQ(big.width, small.width * 2);
    ASSERT_EQ(big.height, small.height * 2);
    EXPECT_EQ(big.lines[0].pixelScale, 2);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) ASSERT_EQ(big.At(x, y), small.At(x / 2, y / 2)) << x << "," << y;

    // Sizes between the crisp steps snap to the nearest one.
    EXPECT_EQ(TextRasterizer::PixelScale(8), 1);
    EXPECT_EQ(TextRasterizer::PixelScale(11), 1);
    EXPECT_EQ(TextRasterizer::PixelScale(12), 2);
    EXPECT_EQ(TextRasterizer::PixelScale(0), 1);
    EXPECT_EQ(TextRasterizer::PixelScale(-5), 1);
    EXPECT_EQ(TextRasterizer::PixelScale(24), 3);
}

TEST_F(TextRasterizerTest, MissingGlyphComesFromTheFallbackFont) {
    // Misaki has no U+2264 (less-than or equal).
    ASSERT_FALSE(raster.HasPrimaryGlyph(U'≤'));
    ASSERT_TRUE(raster.HasFallbackGlyph(U'≤'));

    const TextBitmap b = Render("A≤");
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_TRUE(b.lines[0].fallback);
    EXPECT_EQ(b.lines[0].pixelScale, 2);  // the misaki part is doubled to match unifont's grid
    EXPECT_EQ(b.width, 4 * 2 + 8);        // A: 4 px doubled; unifont half-width: 8 px
    EXPECT_EQ(b.height, 18);              // baselines aligned: unifont ascent 14, misaki descent 4

    // The misaki "A" on the fallback line is the plain "A" doubled, baseline-aligned.
    const TextBitmap plain = Render("A");
    const int top = 14 - 12;  // line ascent minus doubled misaki ascent
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(b.At(x, top + y), plain.At(x / 2, y / 2)) << x << "," << y;

    // The fallback glyph is unifont's, not misaki's missing-glyph box.
    TextRasterizer noFallback({TextRasterizer::DefaultFontPaths().primary, ""});
    TextStyle style;
    const TextBitmap tofu = noFallback.Render("≤", style);
    EXPECT_FALSE(tofu.lines[0].fallback);
    EXPECT_EQ(tofu.width, 4);
    const TextBitmap only = Render("≤");
    ASSERT_EQ(only.width, 8);
    EXPECT_EQ(Picture(only, 0, 0, 8, 16),
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              ".....##.\n"
              "...##...\n"
              ".##.....\n"
              "...##...\n"
              ".....##.\n"
              "........\n"
              ".######.\n"
              "........\n"
              "........\n"
              "........\n");

    // A line without fallback glyphs keeps the normal scale next to one that has them.
    const TextBitmap mixed = Render("≤\nabc");
    EXPECT_EQ(mixed.lines[0].pixelScale, 2);
    EXPECT_EQ(mixed.lines[1].pixelScale, 1);
    EXPECT_EQ(mixed.lines[1].y, 18);
    EXPECT_EQ(mixed.lines[1].height, 8);
}

TEST_F(TextRasterizerTest, WrapsAtSpacesAndBetweenJapaneseCharacters) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"ab cd", 12, {8, 8}},                  // the space at the break is dropped
        {"ab cd", 20, {20}},                    // fits
        {"abcdef", 12, {12, 12}},               // no break opportunity: cut at the edge
        {"まだデータがありません", 40, {40, 40, 8}},
        {"あいう。", 24, {16, 16}},             // "。" never starts a line
        {"hello world foo", 44, {44, 12}},      // breaks at the last space that fits
        {"a", 0, {4}},
        {"あ", 2, {8}},                         // one glyph wider than the limit still shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextBitmap b = Render(c.text, 8, HAlign::Left, c.maxWidth);
        std::vector<int> widths;
        for (const auto& l : b.lines) widths.push_back(l.width);
        EXPECT_EQ(widths, c.widths);
    }
}

TEST_F(TextRasterizerTest, ControlCharactersAndEmptyTextDrawNothing) {
    const TextBitmap empty = Render("");
    EXPECT_TRUE(empty.Empty());
    ASSERT_EQ(empty.lines.size(), 1u);
    EXPECT_EQ(empty.lines[0].height, 8);

    EXPECT_EQ(Render("a\x01\x7F" "b").width, 8);
    EXPECT_EQ(Render("a\tb").width, 12);  // a tab is a space
    EXPECT_FALSE(Render("\xFF\xFE").Empty());  // malformed bytes show a replacement glyph
}

TEST(TextRasterizerFonts, MissingFontFileRendersNothingAndLogs) {
    engine::Log::SetConsole(false);
    engine::Log::ClearRecent();
    TextRasterizer raster({"/nonexistent/font.ttf", ""});
    EXPECT_FALSE(raster.PrimaryLoaded());
    TextStyle style;
    const TextBitmap b = raster.Render("ランキング", style);
    EXPECT_TRUE(b.Empty());
    EXPECT_NE(engine::Log::Recent(10).find("/nonexistent/font.ttf"), std::string::npos);
    engine::Log::SetConsole(true);
}

TEST_F(TextRasterizerTest, GlyphCacheStartsOverWithoutChangingThePicture) {
    const TextBitmap before = Render("ランキング≤");
    // More distinct characters than the cache keeps, in lines short enough to wrap.
    std::u32string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 6000; ++c) many.push_back(c);
    const TextBitmap big = Render(engine::Utf8::Encode(many), 8, HAlign::Left, 512);
    EXPECT_GT(big.lines.size(), 90u);
    const TextBitmap after = Render("ランキング≤");
    EXPECT_EQ(after.alpha, before.alpha);
    EXPECT_EQ(after.width, before.width);
}
