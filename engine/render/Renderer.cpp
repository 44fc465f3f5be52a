/*
 * Owns the window and SDL renderer and paints a DrawList into it. Init creates both and publishes
 * the renderer for texture creation; RefreshSize passes the output size to Screen, whose scale and
 * offsets then place everything. Render clears, then takes each command by one of three routes:
 * straight copies cut by hand, SDL's own fill or rotated copy, or triangles for the rest. A frame
 * is Render, an optional Capture, then Present; Shutdown can run repeatedly.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

SDL_Color ToSdl(const Color& c) {
    // Clamped first, since casting an out-of-range value to a byte would wrap; 0.5 becomes 128.
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_FPoint ToPixel(const Affine& world, float x, float y) {
    const Vec2 p = Screen::CanvasToPixel(world.Apply(Vec2{x, y}));
    return SDL_FPoint{p.x, p.y};
}

// The radial wedge of a rectangle, clockwise from the top centre, as a triangle fan in local
// coordinates normalised to -0.5..0.5 (u right, v up).
void RadialFan(float fill, std::vector<std::array<float, 2>>& out) {
    out.clear();
    // The centre comes first, then border points in clockwise order; the caller joins each
    // neighbouring pair with the centre.
    out.push_back({0.0f, 0.0f});
    out.push_back({0.0f, 0.5f});
    const float end = fill * 360.0f;
    // Boundary corners in clockwise order with their angle from the top.
    const std::array<std::array<float, 3>, 4> corners{{{45.0f, 0.5f, 0.5f},
                                                        {135.0f, 0.5f, -0.5f},
                                                        {225.0f, -0.5f, -0.5f},
                                                        {315.0f, -0.5f, 0.5f}}};
    for (const auto& c : corners) {
        // Strictly less, so a wedge ending exactly on a corner gets that point once, from the end
        // point below.
        if (c[0] < end) out.push_back({c[1], c[2]});
    }
    const float r = end * std::numbers::pi_v<float> / 180.0f;
    const float su = std::sin(r);
    const float cv = std::cos(r);
    // Stretches the unit direction until it meets the square's border. Fill 0.25 is 90 degrees:
    // sine 1, cosine 0, t = 0.5, so the end point is (0.5, 0). Sine and cosine are never both
    // zero, so the division holds.
    const float t = 0.5f / std::max(std::fabs(su), std::fabs(cv));
    out.push_back({su * t, cv * t});
}

// One axis of a copy cut by a clip: up to three pieces (a partial first texel, the whole texels,
// a partial last texel), each a run of source texels and the pixels it covers.
struct Piece {
    int texel;   // first texel, counted from the start of the source run
    int count;   // texels
    float from;  // pixels
    float size;  // pixels
};

// Cuts the run d0..d1, covered by `texels` texels, to the clip c0..c1 and returns the number of
// pieces, 0 when nothing shows. Four texels over 0..40 with clip 5..32 have k = 10 and give texel
// 0 on 5..10, texels 1 and 2 on 10..30, and texel 3 on 30..32.
int CutAxis(int texels, float d0, float d1, float c0, float c1, std::array<Piece, 3>& out) {
    if (texels <= 0 || d1 <= d0 || d1 <= c0 || d0 >= c1) return 0;
    const float k = (d1 - d0) / static_cast<float>(texels); // pixels per texel
    const float v0 = std::max(d0, c0);
    const float v1 = std::min(d1, c1);
    if (v1 <= v0) return 0;
    int a = std::clamp(static_cast<int>(std::floor((v0 - d0) / k)), 0, texels - 1);
    // The clamps absorb float rounding at the ends and keep at least one texel in the range a..b.
    int b = std::clamp(static_cast<int>(std::ceil((v1 - d0) / k)), a + 1, texels);
    int n = 0;
    // In pixels: an edge this close to a texel boundary counts as lying on it, which avoids sliver
    // pieces.
    constexpr float eps = 1e-3f;
    if (d0 + static_cast<float>(a) * k < v0 - eps) {
        // Both clip edges can fall in one texel: clip 12..17 on 10 pixel texels gives the single
        // piece 12..17. After ++a the range is empty, so the other two branches are skipped.
        const float end = std::min(d0 + static_cast<float>(a + 1) * k, v1);
        out[static_cast<size_t>(n++)] = Piece{a, 1, v0, end - v0};
        ++a;
    }
    Piece last{};
    bool hasLast = false;
    if (b > a && d0 + static_cast<float>(b) * k > v1 + eps) {
        const float start = d0 + static_cast<float>(b - 1) * k;
        last = Piece{b - 1, 1, start, v1 - start};
        hasLast = true;
        --b;
    }
    if (b > a) {
        out[static_cast<size_t>(n++)] = Piece{a, b - a, d0 + static_cast<float>(a) * k, static_cast<float>(b - a) * k};
    }
    if (hasLast) out[static_cast<size_t>(n++)] = last;
    return n;
}

} // namespace

// Draws the visible part as up to nine copies, the product of the pieces on both axes. A cut texel
// is copied whole into its smaller target: being one colour under nearest sampling, it looks the
// same as if it were clipped. Empty axes draw nothing.
void Renderer::ClippedCopy(SDL_Texture* tex, const IntRect& src, const SDL_FRect& dst, const SDL_Rect& clip,
                           bool flipX) {
    std::array<Piece, 3> xs{};
    std::array<Piece, 3> ys{};
    const int nx = CutAxis(src.w, dst.x, dst.x + dst.w, static_cast<float>(clip.x), static_cast<float>(clip.x + clip.w), xs);
    const int ny = CutAxis(src.h, dst.y, dst.y + dst.h, static_cast<float>(clip.y), static_cast<float>(clip.y + clip.h), ys);
    for (int j = 0; j < ny; ++j) {
        const Piece& py = ys[static_cast<size_t>(j)];
        for (int i = 0; i < nx; ++i) {
            const Piece& px = xs[static_cast<size_t>(i)];
            // A mirrored copy reads its texels from the other end.
            const int sx = flipX ? src.x + src.w - px.texel - px.count : src.x + px.texel;
            const SDL_Rect s{sx, src.y + py.texel, px.count, py.count};
            const SDL_FRect d{px.from, py.from, px.size, py.size};
            if (flipX) {
                SDL_RenderCopyExF(mRenderer, tex, &s, &d, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
            } else {
                SDL_RenderCopyF(mRenderer, tex, &s, &d);
            }
        }
    }
}

Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init(const Config& config) {
    // Starts video only when nobody has yet, so Init can share SDL with other code.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Write(std::string("Renderer: cannot start video: ") + SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (config.headless) {
        flags |= SDL_WINDOW_HIDDEN;
        // Keeps SDL from trying GL/EGL for the window framebuffer: pure software, reproducible
        // pixels, and no driver libraries loaded.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    mWindow = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (mWindow == nullptr) {
        Log::Write(std::string("Renderer: cannot open a window: ") + SDL_GetError());
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to be set before textures are
    // loaded; "0" is nearest-neighbour.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    Uint32 rflags = config.headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (!config.headless && config.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    mRenderer = SDL_CreateRenderer(mWindow, -1, rflags);
    // Without a usable GPU driver a windowed run falls back to software, then without the vsync
    // flag.
    if (mRenderer == nullptr && !config.headless) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (mRenderer == nullptr) {
        Log::Write(std::string("Renderer: cannot create a renderer: ") + SDL_GetError());
        // Leaves both pointers null after a failure, so the destructor has nothing to release.
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        return false;
    }
    // Applies to plain fills, which would otherwise overwrite what lies under a translucent
    // rectangle.
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    RenderContext::SetCurrent(mRenderer);
    RefreshSize();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(mRenderer, &info) == 0) {
        Log::Write(std::string("Renderer: ") + info.name + " " + std::to_string(Screen::Width()) + "x" +
                   std::to_string(Screen::Height()));
    }
    return true;
}

void Renderer::Shutdown() {
    if (mRenderer != nullptr) {
        // Withdraws the shared pointer before the renderer dies, but only if it is still this one.
        // The renderer goes before the window it draws into.
        if (RenderContext::Current() == mRenderer) RenderContext::SetCurrent(nullptr);
        SDL_DestroyRenderer(mRenderer);
        mRenderer = nullptr;
    }
    if (mWindow != nullptr) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
}

void Renderer::RefreshSize() {
    if (mRenderer == nullptr) return;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(mRenderer, &w, &h);
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    // Output pixels per window unit: an output 1600 wide in a window 800 wide gives 2. A zero
    // width falls back to 1 instead of dividing by it.
    mPixelRatio = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    Screen::SetPixelSize(w, h);
}

void Renderer::Render(const DrawList& list) {
    if (mRenderer == nullptr) return;
    // Puts SDL in the state that sdlClipOn = false below assumes.
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);

    // The canvas area; letterbox bars stay black.
    const SDL_Rect canvas{static_cast<int>(Screen::OffsetX()), 0,
                          static_cast<int>(std::lround(Screen::CanvasWidth() * Screen::Scale())), Screen::Height()};
    // Matches no command, as -1 already means "no clip", so the first drawn command works out its
    // clip.
    int currentClip = -2;
    SDL_Rect clipPx = canvas;       // where this command may draw, pixels
    bool sdlClipOn = false;         // SDL's own clip rectangle is set to clipPx
    // Switches SDL's clip only on a change, since the routes below differ in whether they want it.
    auto useSdlClip = [&](bool on) {
        if (on == sdlClipOn) return;
        sdlClipOn = on;
        SDL_RenderSetClipRect(mRenderer, on ? &clipPx : nullptr);
    };
    std::vector<std::array<float, 2>> fan;
    std::vector<SDL_Vertex> verts;

    for (const DrawCommand& cmd : list.Commands()) {
        // Also drops the invisible hit rectangles that exist for pointer tests.
        if (cmd.color.a <= 0.0f || cmd.fill <= 0.0f) continue;
        // A texture without a handle is skipped; going on with a null one would paint a plain
        // rectangle.
        if (cmd.texture != nullptr && cmd.texture->Handle() == nullptr) continue;
        if (cmd.clip != currentClip) {
            currentClip = cmd.clip;
            clipPx = canvas;
            if (cmd.clip >= 0) {
                const Rect& c = list.Clips()[static_cast<size_t>(cmd.clip)];
                const Vec2 tl = Screen::CanvasToPixel(Vec2{c.x, c.y + c.h});
                const Vec2 br = Screen::CanvasToPixel(Vec2{c.x + c.w, c.y});
                SDL_Rect cr{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)), 0, 0};
                // Measured between rounded edges instead of rounding the size, so clips sharing an
                // edge meet without a gap.
                cr.w = static_cast<int>(std::lround(br.x)) - cr.x;
                cr.h = static_cast<int>(std::lround(br.y)) - cr.y;
                // Limiting to the canvas keeps drawing off the letterbox bars; a clip wholly
                // outside becomes empty and its commands are skipped.
                if (!SDL_IntersectRect(&cr, &canvas, &clipPx)) clipPx = SDL_Rect{0, 0, 0, 0};
            }
            // useSdlClip returns early when the clip is already on, so a new rectangle has to be
            // handed to SDL here.
            if (sdlClipOn) SDL_RenderSetClipRect(mRenderer, &clipPx);
        }
        if (clipPx.w <= 0 || clipPx.h <= 0) continue;

        const SDL_Color col = ToSdl(cmd.color);
        const Affine& m = cmd.world;
        const Rect& l = cmd.local;
        SDL_Texture* tex = cmd.texture != nullptr ? cmd.texture->Handle() : nullptr;

        // The lengths of the transformed y and x axes are the scales. Their dot product, compared
        // relative to those lengths, tells whether they are still perpendicular, meaning no shear.
        const float sy = std::sqrt(m.c * m.c + m.d * m.d);
        const float sxAbs = std::sqrt(m.a * m.a + m.b * m.b);
        const bool orthogonal = std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * std::max(1e-6f, sxAbs * sy);

        if (cmd.fill >= 1.0f && orthogonal && sy > 0.0f && sxAbs > 0.0f) {
            const float det = m.Determinant();
            // The angle is read from the y axis, so a left-right mirror gives 0 degrees and shows
            // only as a negative determinant. An upside-down mirror gives 180 degrees plus the
            // horizontal flip, which is the same picture.
            const float degrees = std::atan2(-m.c, m.d) * 180.0f / std::numbers::pi_v<float>;
            const float w = sxAbs * l.w * Screen::Scale();
            const float h = sy * l.h * Screen::Scale();
            // Built around the transformed centre, because SDL turns a copy about the middle of
            // its target when given no pivot.
            const SDL_FPoint c = ToPixel(m, l.x + l.w * 0.5f, l.y + l.h * 0.5f);
            SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
            const bool rotated = std::fabs(degrees) > 1e-3f;
            if (!rotated) {
                // Whole pixels keep every art pixel the same size.
                const float x0 = std::round(dst.x);
                const float y0 = std::round(dst.y);
                // Edges are rounded, not the size: x 10.4 with width 5.3 covers 10..16, and a
                // neighbour starting at 15.7 begins at 16.
                dst = SDL_FRect{x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
            }
            if (tex == nullptr) {
                // A rotated plain rectangle falls through to the triangles, as SDL's fill can't
                // turn.
                if (!rotated) {
                    useSdlClip(true);
                    SDL_SetRenderDrawColor(mRenderer, col.r, col.g, col.b, col.a);
                    SDL_RenderFillRectF(mRenderer, &dst);
                    continue;
                }
            } else {
                // Modulation is stored in the texture and images may share one, so it is set
                // before each copy.
                SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(tex, col.a);
                const SDL_RendererFlip flip = det < 0.0f ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
                if (!rotated) {
                    // SDL's software renderer misplaces (or drops) scaled copies that its clip
                    // rectangle cuts, so straight copies are cut here, on whole texels.
                    useSdlClip(false);
                    ClippedCopy(tex, cmd.src, dst, clipPx, flip == SDL_FLIP_HORIZONTAL);
                } else {
                    useSdlClip(true);
                    const SDL_Rect src{cmd.src.x, cmd.src.y, cmd.src.w, cmd.src.h};
                    // The angle above runs counterclockwise with y up, while SDL turns clockwise,
                    // hence the minus.
                    SDL_RenderCopyExF(mRenderer, tex, &src, &dst, -degrees, nullptr, flip);
                }
                continue;
            }
        }

        // General case (radial fill, shear, rotated plain rectangles): triangles.
        float tw = 1.0f;
        // Texture coordinates are fractions of the whole texture, so pixels are divided by its
        // size; 1 serves a plain rectangle, where they go unused.
        float th = 1.0f;
        if (cmd.texture != nullptr) {
            tw = static_cast<float>(cmd.texture->Width());
            th = static_cast<float>(cmd.texture->Height());
        }
        auto vertex = [&](float u, float v) {
            // u, v in -0.5..0.5 of the rectangle (v up)
            SDL_Vertex vx;
            vx.position = ToPixel(m, l.x + (u + 0.5f) * l.w, l.y + (v + 0.5f) * l.h);
            vx.color = col;
            // Image rows run downward while v points up, hence 0.5 - v: the top edge, v = 0.5,
            // reads the first source row.
            vx.tex_coord = SDL_FPoint{(static_cast<float>(cmd.src.x) + (u + 0.5f) * static_cast<float>(cmd.src.w)) / tw,
                                      (static_cast<float>(cmd.src.y) + (0.5f - v) * static_cast<float>(cmd.src.h)) / th};
            return vx;
        };
        verts.clear();
        if (cmd.fill >= 1.0f) {
            const SDL_Vertex a = vertex(-0.5f, 0.5f);
            const SDL_Vertex b = vertex(0.5f, 0.5f);
            const SDL_Vertex c = vertex(0.5f, -0.5f);
            const SDL_Vertex d = vertex(-0.5f, -0.5f);
            // Two triangles sharing the diagonal from top left to bottom right.
            verts = {a, b, c, a, c, d};
        } else {
            RadialFan(cmd.fill, fan);
            const SDL_Vertex centre = vertex(fan[0][0], fan[0][1]);
            // Fill 0.25 has four points, centre, top, corner and end, which make two triangles.
            for (size_t i = 1; i + 1 < fan.size(); ++i) {
                verts.push_back(centre);
                verts.push_back(vertex(fan[i][0], fan[i][1]));
                verts.push_back(vertex(fan[i + 1][0], fan[i + 1][1]));
            }
        }
        if (tex != nullptr) {
            // The vertices carry the tint here, so modulation left by an earlier copy is set back
            // to neutral.
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
        useSdlClip(true);
        SDL_RenderGeometry(mRenderer, tex, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
    }
    SDL_RenderSetClipRect(mRenderer, nullptr);
}

// Reads back the current frame, so it belongs after Render and before Present; SDL doesn't keep
// the back buffer's content once it is presented.
bool Renderer::Capture(const std::string& path) {
    if (mRenderer == nullptr) return false;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(mRenderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return false;
    bool ok = SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok) {
        // Screenshots are opaque, whatever the blend left in the alpha channel.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        // The null test comes first, so a failed conversion is never passed to the PNG writer and
        // is reported like a failed write.
        ok = rgb != nullptr && IMG_SavePNG(rgb, path.c_str()) == 0;
        if (rgb != nullptr) SDL_FreeSurface(rgb);
    }
    if (!ok) Log::Write("Renderer: cannot write screenshot " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

void Renderer::Present() {
    // Does nothing before Init or after Shutdown, as Render does.
    if (mRenderer != nullptr) SDL_RenderPresent(mRenderer);
}

} // namespace engine
