#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextBitmap.h"

namespace engine {

// Turns UTF-8 text into crisp pixel bitmaps with the Japanese pixel font.
//
// Glyphs come from the primary font (misaki gothic, an 8-pixel bitmap design, mono hinting, no
// anti-aliasing). A character the primary font lacks is taken from the fallback font (unifont,
// a 16-pixel design). Unifont cannot be drawn at half size and stay readable, so a line that
// holds a fallback glyph is drawn at twice the pixel scale instead: the misaki glyphs of that
// line are doubled and the unifont glyphs drawn 1:1, and that line is about twice as tall.
// Every bitmap pixel is a whole canvas unit either way, so text never blurs.
//
// Lines break at CR LF, lone LF and lone CR. Other control characters are dropped; a tab is a space.
// Glyphs are cached per font; a missing font file is logged once and renders nothing.
// Main thread only.
class TextRasterizer {
public:
    struct FontPaths {
        std::string primary;   // 8-pixel design
        std::string fallback;  // 16-pixel design; may be empty
    };

    // The fonts of the Debian packages fonts-misaki and fonts-unifont, unless CM_FONT_PRIMARY or
    // CM_FONT_FALLBACK name other files.
    static FontPaths DefaultFontPaths();

    // The process-wide rasteriser that labels use (fonts open on first use).
    static TextRasterizer& Shared();

    explicit TextRasterizer(FontPaths paths = DefaultFontPaths());
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    TextBitmap Render(std::string_view utf8, const TextStyle& style);

    // Pixel scale of the 8-pixel design for a font size in canvas units (nearest, at least 1).
    static int PixelScale(float fontSize);

    // Splits on CR LF, lone LF and lone CR. "" gives one empty line; "a\n" gives "a" and "".
    static std::vector<std::u32string> SplitLines(std::u32string_view text);

    bool HasPrimaryGlyph(char32_t codepoint);
    bool HasFallbackGlyph(char32_t codepoint);
    bool PrimaryLoaded();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace engine
