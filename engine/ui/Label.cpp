/*
 * Draws a block of text as one textured rectangle, caching the rasterised bitmap and the texture
 * made from it. Setters that change glyphs or line breaks mark the layout dirty, and Rebuild
 * renders again the next time a getter or Draw needs it. Draw first records the node's scale on
 * the canvas, since that scale picks the bitmap resolution, and makes a new texture only if the
 * bitmap was rebuilt or the old texture has no pixels on the GPU.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

Label::Label() = default;

Label::Label(std::string text, float fontSize) : mText(std::move(text)), mFontSize(fontSize) {}

// A copy (Node::Clone) takes the settings; it makes its own texture when first drawn.
Label::Label(const Label& other)
    : Component(other),
      mText(other.mText),
      mFontSize(other.mFontSize),
      mHAlign(other.mHAlign),
      mVAlign(other.mVAlign),
      mColor(other.mColor),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mWrap(other.mWrap),
      mRaycast(other.mRaycast),
      mCanvasScale(other.mCanvasScale) {}

Label::~Label() = default;

void Label::SetText(std::string text) {
    if (text == mText) return;
    mText = std::move(text);
    MarkDirty();
}

void Label::SetFontSize(float size) {
    if (size == mFontSize) return;
    mFontSize = size;
    MarkDirty();
}

void Label::SetAlignment(HAlign h, VAlign v) {
    SetHAlign(h);
    SetVAlign(v);
}

void Label::SetHAlign(HAlign h) {
    if (h == mHAlign) return;
    mHAlign = h;
    MarkDirty();
}

// Vertical alignment only moves the rectangle in GetTextRect, so the bitmap stays valid;
// horizontal alignment is passed to the rasteriser and needs a rebuild.
void Label::SetVAlign(VAlign v) { mVAlign = v; }

void Label::SetSize(float width, float height) {
    if (width == mWidth && height == mHeight) return;
    // Compares with the old width, so it has to come before the assignment. Only wrapped text
    // depends on the width; the height never reaches the rasteriser.
    if (mWrap && width != mWidth) MarkDirty();
    mWidth = width;
    mHeight = height;
}

void Label::SetWrap(bool wrap) {
    if (wrap == mWrap) return;
    mWrap = wrap;
    MarkDirty();
}

void Label::Rebuild() {
    const int k = TextRasterizer::PixelScale(mFontSize * mCanvasScale);
    // A changed canvas scale that still gives the same k keeps the bitmap.
    if (!mDirty && k == mPixelScale) return;
    mDirty = false;
    mPixelScale = k;
    // One bitmap pixel is 1/k of the 8-pixel design; in local units a line stays mFontSize tall.
    mUnitsPerPixel = mFontSize > 0.0f ? mFontSize / static_cast<float>(8 * k) : 0.0f;
    TextStyle style;
    style.fontSize = static_cast<float>(8 * k);
    style.align = mHAlign;
    // The limit is in bitmap pixels: with font size 20 and k = 1 a pixel is 2.5 units, so a width
    // of 100 gives 40. The floor of 1 keeps a very narrow label from passing 0, the value used for
    // no wrapping.
    style.maxWidth = (mWrap && mUnitsPerPixel > 0.0f) ? std::max(1.0f, mWidth / mUnitsPerPixel) : 0.0f;
    if (mFontSize > 0.0f) {
        mBitmap = TextRasterizer::Shared().Render(mText, style);
    } else {
        mBitmap = TextBitmap{};
    }
    mTextureDirty = true;
}

const TextBitmap& Label::GetBitmap() {
    Rebuild();
    return mBitmap;
}

float Label::GetPreferredWidth() {
    Rebuild();
    return static_cast<float>(mBitmap.width) * mUnitsPerPixel;
}

float Label::GetPreferredHeight() {
    Rebuild();
    int h = 0;
    for (const TextLine& l : mBitmap.lines) h += l.height;
    return static_cast<float>(h) * mUnitsPerPixel;
}

float Label::MeasureWidth(std::string_view text) {
    Rebuild();
    if (mFontSize <= 0.0f) return 0.0f;
    TextStyle style;
    style.fontSize = static_cast<float>(8 * mPixelScale);
    return static_cast<float>(TextRasterizer::Shared().Render(text, style).width) * mUnitsPerPixel;
}

int Label::GetLineCount() {
    Rebuild();
    return static_cast<int>(mBitmap.lines.size());
}

// With width 100 and text 40 wide, Right gives x = 50 - 40 = 10. With the default width 0, Left
// starts at the node's origin and Right ends there.
Rect Label::GetTextRect() {
    Rebuild();
    const float w = static_cast<float>(mBitmap.width) * mUnitsPerPixel;
    const float h = GetPreferredHeight();
    Rect r;
    r.w = w;
    r.h = h;
    switch (mHAlign) {
    case HAlign::Left: r.x = -mWidth * 0.5f; break;
    case HAlign::Center: r.x = -w * 0.5f; break;
    case HAlign::Right: r.x = mWidth * 0.5f - w; break;
    }
    switch (mVAlign) {
    case VAlign::Top: r.y = mHeight * 0.5f - h; break;
    case VAlign::Middle: r.y = -h * 0.5f; break;
    case VAlign::Bottom: r.y = -mHeight * 0.5f; break;
    }
    return r;
}

void Label::Draw(DrawList& list) {
    Node* node = GetNode();
    if (node == nullptr) return;
    const Affine m = list.View() * node->GetWorldMatrix();
    const float scale = std::hypot(m.c, m.d);
    // A zero or non-finite scale keeps the last usable one. This has to be stored before
    // GetTextRect, which rebuilds for it.
    if (scale > 0.0f && std::isfinite(scale)) mCanvasScale = scale;

    Rect r = GetTextRect();
    if (mBitmap.Empty()) return;

    // A texture made before there was a renderer (a label drawn headless, then shown) holds no
    // pixels on the GPU: make it again once a renderer exists.
    if (mTexture && mTexture->Handle() == nullptr && RenderContext::Current() != nullptr) mTextureDirty = true;
    if (mTextureDirty) {
        std::vector<std::uint8_t> rgba(static_cast<size_t>(mBitmap.width) * static_cast<size_t>(mBitmap.height) * 4,
                                       255);
        for (size_t i = 0; i < mBitmap.alpha.size(); ++i) rgba[i * 4 + 3] = mBitmap.alpha[i];
        // Draw commands hold a raw texture pointer, so the old texture is kept until the next
        // replacement instead of being freed here.
        mRetired = std::move(mTexture);
        mTexture = Texture::FromPixels(mBitmap.width, mBitmap.height, rgba);
        mTextureDirty = false;
    }
    if (!mTexture) return;

    // Snap the top-left corner to a whole canvas unit when the label is not rotated, so every glyph
    // pixel covers the same number of screen pixels.
    if (std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a != 0.0f && m.d != 0.0f) {
        // Mirroring swaps edges, so the signs of a and d choose the corner that lands top-left.
        // The shift is divided by the scale to return to local units: a corner at 10.3 with a =
        // 0.5 moves r.x by -0.6.
        const Vec2 corner = m.Apply(Vec2{m.a > 0.0f ? r.x : r.x + r.w, m.d > 0.0f ? r.y + r.h : r.y});
        const float dx = std::round(corner.x) - corner.x;
        const float dy = std::round(corner.y) - corner.y;
        r.x += dx / m.a;
        r.y += dy / m.d;
    }

    DrawCommand cmd;
    cmd.texture = mTexture.get();
    cmd.src = IntRect{0, 0, mBitmap.width, mBitmap.height};
    cmd.world = node->GetWorldMatrix();
    cmd.local = r;
    cmd.color = mColor;
    cmd.node = node;
    cmd.raycast = mRaycast;
    list.Add(cmd);
}

} // namespace engine
