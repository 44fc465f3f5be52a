/*
 * Rasterises UTF-8 text into a one-byte-per-pixel coverage bitmap using two pixel fonts, a primary
 * and a fallback for characters the primary lacks. Render decodes and splits the text, picks a
 * font per character, wraps into rows, measures the rows and then paints them. Fonts are opened on
 * first need, and each keeps a cache of glyph masks that measuring and painting share. The
 * fallback is drawn at half the row's scale because its design grid is twice as fine.
 */
#include "engine/text/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

constexpr int kPrimaryDesign = 8;    // misaki's embedded strike
constexpr int kFallbackDesign = 16;  // unifont's pixel grid
// Names from the online ranking can be any characters: the caches start over past this size
// rather than growing with every glyph ever seen.
constexpr size_t kMaxCachedGlyphs = 4096;

struct Glyph {
    int width = 0;   // pen advance in design pixels
    int height = 0;  // font height in design pixels
    // width * height bytes, 0 or 255, without row padding. A glyph that couldn't be rendered has
    // no mask and zero width, so it takes no room and paints nothing.
    std::vector<std::uint8_t> mask;
};

// One font file at one size, with its caches. Even lookups may open the file or change a cache,
// and nothing here locks.
struct FontFace {
    std::string path;
    int size = 0;
    TTF_Font* font = nullptr;
    // Set by the first Open, whatever its outcome, so a missing font is logged once and not looked
    // for on every character. Close leaves it set, so a closed face doesn't reopen.
    bool tried = false;
    int ascent = 0;
    int descent = 0;  // positive, below the baseline
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<char32_t, bool> provided;

    bool Open() {
        if (tried) return font != nullptr;
        tried = true;
        // An empty path means "no such font" and fails without a log line.
        if (path.empty()) return false;
        font = TTF_OpenFont(path.c_str(), size);
        if (font == nullptr) {
            Log::Write("text: cannot open font " + path + ": " + TTF_GetError());
            return false;
        }
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
        ascent = TTF_FontAscent(font);
        descent = TTF_FontHeight(font) - ascent;
        return true;
    }

    // Has to run before TTF_Quit, which shuts down the library the font belongs to.
    void Close() {
        if (font != nullptr) TTF_CloseFont(font);
        font = nullptr;
        glyphs.clear();
        provided.clear();
    }

    bool Provides(char32_t cp) {
        if (!Open()) return false;
        auto it = provided.find(cp);
        if (it != provided.end()) return it->second;
        const bool has = TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0;
        if (provided.size() >= kMaxCachedGlyphs) provided.clear();
        provided.emplace(cp, has);
        return has;
    }

    // Renders a glyph on first use and caches it, even when rendering failed. The reference holds
    // until a later call misses with a full cache and clears it; growth of the map alone doesn't
    // move its elements.
    const Glyph& Get(char32_t cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        if (Open()) {
            // Solid rendering: a palettised surface, index 0 is background, no grey levels.
            const SDL_Color white{255, 255, 255, 255};
            SDL_Surface* s = TTF_RenderGlyph32_Solid(font, static_cast<Uint32>(cp), white);
            if (s != nullptr) {
                g.width = s->w;
                g.height = s->h;
                g.mask.assign(static_cast<size_t>(s->w) * static_cast<size_t>(s->h), 0);
                SDL_LockSurface(s);
                const auto* px = static_cast<const Uint8*>(s->pixels);
                // Surface rows are pitch bytes apart, which may be more than the width; the mask
                // is packed at exactly s->w per row.
                for (int y = 0; y < s->h; ++y)
                    for (int x = 0; x < s->w; ++x)
                        if (px[y * s->pitch + x] != 0)
                            g.mask[static_cast<size_t>(y * s->w + x)] = 255;
                SDL_UnlockSurface(s);
                SDL_FreeSurface(s);
            }
        }
        // Callers use the returned glyph before asking for the next one, so clearing is safe here.
        if (glyphs.size() >= kMaxCachedGlyphs) glyphs.clear();
        return glyphs.emplace(cp, std::move(g)).first->second;
    }
};

struct PlacedGlyph {
    char32_t cp = 0;
    // Chooses both the font and the halved scale, so measuring and painting must both consult it.
    bool fallback = false;
};

// Goes by code point, not by measured width: half-width katakana count as wide because
// 0xFF00-0xFFEF is taken whole, while Hangul syllables lie outside these ranges.
bool IsWide(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Characters that must not begin a line (closing marks, small kana, the long-vowel mark).
bool NoLineStart(char32_t cp) {
    static constexpr std::u32string_view kList =
        U"、。，．,.)）」』】〕〉》!！?？:：;；ーゝゞヽヾ々・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    return kList.find(cp) != std::u32string_view::npos;
}

} // namespace

struct TextRasterizer::Impl {
    FontFace primary;
    FontFace fallback;
    bool ttfReady = false;

    Impl(FontPaths paths) {
        primary.path = std::move(paths.primary);
        primary.size = kPrimaryDesign;
        fallback.path = std::move(paths.fallback);
        fallback.size = kFallbackDesign;
        // TTF_Init counts its callers, so several rasterisers may live side by side.
        ttfReady = TTF_Init() == 0;
        if (!ttfReady) Log::Write(std::string("text: TTF_Init failed: ") + TTF_GetError());
    }

    // TTF_Quit is paired only with a TTF_Init that succeeded, or it would take away another
    // rasteriser's count.
    ~Impl() {
        primary.Close();
        fallback.Close();
        if (ttfReady) TTF_Quit();
    }

    // Scaled advance of one glyph on a line of the given scale (fallback glyphs use half of it).
    int Advance(const PlacedGlyph& g, int scale) {
        // Render makes the scale even on any row with a fallback glyph, so the halving is exact:
        // scale 3 becomes 4, and a 16-pixel glyph at 2 is as wide as an 8-pixel one at 4. An odd
        // scale of 1 would halve to 0 and the glyph would vanish.
        if (g.fallback) return fallback.Get(g.cp).width * (scale / 2);
        return primary.Get(g.cp).width * scale;
    }
};

TextRasterizer::FontPaths TextRasterizer::DefaultFontPaths() {
    FontPaths p{"/usr/share/fonts/truetype/misaki/misaki_gothic.ttf",
                "/usr/share/fonts/opentype/unifont/unifont_jp.otf"};
    if (const char* e = std::getenv("CM_FONT_PRIMARY"); e != nullptr && *e != '\0') p.primary = e;
    // Unlike the primary's variable, an empty value is accepted here and turns the fallback font
    // off.
    if (const char* e = std::getenv("CM_FONT_FALLBACK"); e != nullptr) p.fallback = e;
    return p;
}

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer shared;
    return shared;
}

TextRasterizer::TextRasterizer(FontPaths paths) : mImpl(std::make_unique<Impl>(std::move(paths))) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
TextRasterizer::~TextRasterizer() = default;

int TextRasterizer::PixelScale(float fontSize) {
    // Written as a negation so that NaN also ends up at 1.
    if (!(fontSize > 0.0f)) return 1;
    // Halves round up: 11 gives 1, 12 gives 2 and 20 gives 3.
    const float k = std::round(fontSize / static_cast<float>(kPrimaryDesign));
    return std::clamp(static_cast<int>(k), 1, 64);
}

bool TextRasterizer::PrimaryLoaded() {
    return mImpl->ttfReady && mImpl->primary.Open();
}

bool TextRasterizer::HasPrimaryGlyph(char32_t codepoint) {
    return mImpl->ttfReady && mImpl->primary.Provides(codepoint);
}

bool TextRasterizer::HasFallbackGlyph(char32_t codepoint) {
    return mImpl->ttfReady && mImpl->fallback.Provides(codepoint);
}

// Treats "\r\n", a lone '\r' and '\n' each as one break. Empty text gives one empty line, and
// "a\n" gives "a" and an empty line.
std::vector<std::u32string> TextRasterizer::SplitLines(std::u32string_view text) {
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r') {
            if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            lines.emplace_back();
        } else if (c == U'\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

TextBitmap TextRasterizer::Render(std::string_view utf8, const TextStyle& style) {
    Impl& im = *mImpl;
    TextBitmap out;
    const int baseScale = PixelScale(style.fontSize);
    // Rounded down to whole pixels, so a limit below 1 becomes 0 and turns wrapping off.
    const int maxWidth = style.maxWidth > 0.0f ? static_cast<int>(std::floor(style.maxWidth)) : 0;

    struct Row {
        std::vector<PlacedGlyph> glyphs;
        int scale = 1;
        bool fallback = false;
        int width = 0;
    };
    std::vector<Row> rows;

    // Without the primary font no glyphs are placed, even if the fallback could be opened; the
    // rows still exist, but empty.
    const bool ready = im.ttfReady && im.primary.Open();
    for (const std::u32string& logical : SplitLines(Utf8::Decode(utf8))) {
        Row row;
        row.scale = baseScale;
        for (char32_t cp : logical) {
            if (cp == U'\t') cp = U' ';
            if (cp < 0x20 || cp == 0x7F) continue;
            if (!ready) continue;
            PlacedGlyph g{cp, false};
            // Primary first; a character neither font has shows the primary's missing-glyph box.
            if (!im.primary.Provides(cp) && im.fallback.Provides(cp)) g.fallback = true;
            // Decided for the whole logical line before wrapping, so all rows cut from it share
            // one scale and one flag, even those without a fallback glyph.
            row.fallback = row.fallback || g.fallback;
            row.glyphs.push_back(g);
        }
        // Unifont is a 16-pixel design: its glyphs need an even scale to land on whole pixels.
        if (row.fallback && row.scale % 2 != 0) row.scale += 1;

        if (maxWidth <= 0) {
            for (const PlacedGlyph& g : row.glyphs) row.width += im.Advance(g, row.scale);
            rows.push_back(std::move(row));
            continue;
        }
        // Greedy wrap. A break may follow a space (the space is dropped) or fall between two
        // characters when either is wide (Japanese), unless the next one may not start a line.
        size_t start = 0;
        const auto& gs = row.glyphs;
        // Each pass cuts one row from start. With 4-pixel advances and a limit of 16, "ab cd"
        // overflows at 'd'; the last break was noted before 'c', so the row is "ab" with its space
        // trimmed, and the next starts at 'c'.
        while (true) {
            Row part;
            part.scale = row.scale;
            part.fallback = row.fallback;
            int width = 0;
            size_t i = start;
            size_t breakAt = 0;  // 0: no break opportunity yet
            bool sawInk = false;
            auto canBreakBefore = [&](size_t k) {
                // sawInk keeps a row's leading spaces from offering a break, which would produce a
                // blank row.
                const bool afterSpace = gs[k - 1].cp == U' ' && gs[k].cp != U' ' && sawInk;
                const bool between = (IsWide(gs[k - 1].cp) || IsWide(gs[k].cp)) && !NoLineStart(gs[k].cp);
                return afterSpace || between;
            };
            for (; i < gs.size(); ++i) {
                const int adv = im.Advance(gs[i], row.scale);
                // A space that overflows is where the line ends; it is dropped below.
                if (i > start && (canBreakBefore(i) || (gs[i].cp == U' ' && sawInk))) breakAt = i;
                // The first glyph is taken even if it is wider than the limit; otherwise start
                // would never advance and the loop would not end.
                if (i > start && width + adv > maxWidth) break;
                width += adv;
                sawInk = sawInk || gs[i].cp != U' ';
            }
            size_t end = gs.size();
            // With no break noted, a long word is cut right where it overflows.
            if (i < gs.size()) end = breakAt > start ? breakAt : i;
            size_t next = end;
            // Spaces at the break belong to neither line.
            size_t trimmed = end;
            while (trimmed > start && gs[trimmed - 1].cp == U' ' && end < gs.size()) --trimmed;
            while (next < gs.size() && gs[next].cp == U' ') ++next;
            part.glyphs.assign(gs.begin() + static_cast<std::ptrdiff_t>(start),
                               gs.begin() + static_cast<std::ptrdiff_t>(trimmed));
            // Measured again, since the running width may include trimmed spaces or glyphs moved
            // to the next row.
            for (const PlacedGlyph& g : part.glyphs) part.width += im.Advance(g, part.scale);
            rows.push_back(std::move(part));
            // Tested after the push, so an empty logical line still gives one row, while spaces
            // left over at the end don't start another.
            if (next >= gs.size()) break;
            start = next;
        }
    }

    // Vertical metrics per row: baselines line up across the two fonts.
    struct Metrics {
        int ascent;
        int descent;
    };
    std::vector<Metrics> metrics;
    metrics.reserve(rows.size());
    int totalHeight = 0;
    int maxRowWidth = 0;
    // With no font, 6 above and 2 below the baseline still give each line a height of 8 times its
    // scale.
    const int pAsc = ready ? im.primary.ascent : 6;
    const int pDesc = ready ? im.primary.descent : 2;
    for (const Row& r : rows) {
        Metrics m{pAsc * r.scale, pDesc * r.scale};
        if (r.fallback && im.fallback.Open()) {
            const int half = r.scale / 2;
            // Ascent and descent are maximised separately, because one font may reach higher and
            // the other lower.
            m.ascent = std::max(m.ascent, im.fallback.ascent * half);
            m.descent = std::max(m.descent, im.fallback.descent * half);
        }
        metrics.push_back(m);
        totalHeight += m.ascent + m.descent;
        maxRowWidth = std::max(maxRowWidth, r.width);
    }

    out.width = maxRowWidth;
    // If no row has any width the height is 0 too, so the bitmap counts as Empty and painting is
    // skipped. Text made only of spaces has width and gives a blank bitmap.
    out.height = maxRowWidth > 0 ? totalHeight : 0;
    out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);

    int y = 0;
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        const Row& r = rows[ri];
        const Metrics& m = metrics[ri];
        TextLine line;
        line.width = r.width;
        line.height = m.ascent + m.descent;
        line.y = y;
        line.pixelScale = r.scale;
        line.fallback = r.fallback;
        switch (style.align) {
        case HAlign::Left: line.x = 0; break;
        // An odd leftover pixel goes to the right: a row of 20 in a width of 25 starts at 2.
        case HAlign::Center: line.x = (maxRowWidth - r.width) / 2; break;
        case HAlign::Right: line.x = maxRowWidth - r.width; break;
        }
        if (!out.Empty()) {
            int pen = line.x;
            const int baseline = y + m.ascent;
            for (const PlacedGlyph& pg : r.glyphs) {
                FontFace& face = pg.fallback ? im.fallback : im.primary;
                const int s = pg.fallback ? r.scale / 2 : r.scale;
                const Glyph& g = face.Get(pg.cp);
                // Each face hangs from the shared baseline by its own scaled ascent, which lines
                // up the two fonts within a row.
                const int top = baseline - face.ascent * s;
                for (int gy = 0; gy < g.height; ++gy) {
                    for (int gx = 0; gx < g.width; ++gx) {
                        if (g.mask[static_cast<size_t>(gy * g.width + gx)] == 0) continue;
                        // Each mask pixel becomes an s by s block, and parts outside the bitmap
                        // are skipped because alpha is indexed unchecked.
                        for (int sy = 0; sy < s; ++sy) {
                            const int py = top + gy * s + sy;
                            if (py < 0 || py >= out.height) continue;
                            for (int sx = 0; sx < s; ++sx) {
                                const int px = pen + gx * s + sx;
                                if (px < 0 || px >= out.width) continue;
                                out.alpha[static_cast<size_t>(py) * static_cast<size_t>(out.width) +
                                          static_cast<size_t>(px)] = 255;
                            }
                        }
                    }
                }
                // Must match Advance, or the glyphs would drift from the width the row was
                // measured and aligned with.
                pen += g.width * s;
            }
        }
        // Added even when nothing was painted, so lines has one entry per row.
        out.lines.push_back(line);
        y += line.height;
    }
    return out;
}

} // namespace engine
