#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/text/TextBitmap.h"

namespace engine {

class Texture;

// A text label drawn with the pixel font (see TextRasterizer).
//
// Geometry: the label owns a rectangle of `Size` local units centred on its node (zero by default,
// so the text is then aligned around the node's origin). The text block is placed inside that
// rectangle by the horizontal and vertical alignment; lines are aligned against each other the same
// way. With wrapping on, lines break at the rectangle's width.
//
// Font size is the line height in local units. The text is rasterised for the size it has on the
// canvas (font size times the node's world scale), so a label with font size 20 under a 0.4 scale
// is drawn from the crisp 8-unit design; sizes whose canvas height is a multiple of 8 stay sharp.
// Without rotation the text's corner is snapped to a whole canvas unit, so glyph pixels stay square.
//
// Colour multiplies the white glyphs (alpha is the opacity); changing colour or opacity never
// rasterises again. Text is UTF-8; lines break at CR LF, LF and CR.
//
// Labels are not raycast targets unless SetRaycastTarget(true): a caption on a button lets the
// press through to the button. Main thread only.
class Label : public Component {
public:
    Label();
    explicit Label(std::string text, float fontSize = 8.0f);
    Label(const Label& other);
    ~Label() override;

    void SetText(std::string text);
    const std::string& GetText() const { return mText; }

    void SetFontSize(float size);  // local units per line; values <= 0 draw nothing
    float GetFontSize() const { return mFontSize; }

    void SetAlignment(HAlign h, VAlign v);
    void SetHAlign(HAlign h);
    void SetVAlign(VAlign v);
    HAlign GetHAlign() const { return mHAlign; }
    VAlign GetVAlign() const { return mVAlign; }

    void SetColor(Color c) { mColor = c; }
    Color GetColor() const { return mColor; }
    void SetOpacity(float a) { mColor.a = a; }  // keeps red, green and blue

    // The label's rectangle in local units, centred on the node.
    void SetSize(float width, float height);
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

    // Wrap lines at the rectangle's width (off by default: lines run past it).
    void SetWrap(bool wrap);
    bool GetWrap() const { return mWrap; }

    void SetRaycastTarget(bool on) { mRaycast = on; }
    bool IsRaycastTarget() const { return mRaycast; }

    // Layout for the canvas scale of the last draw (1 before the first): the rasterised text, and the
    // local rectangle it is drawn into (x, y lower-left). Both rebuild on demand.
    const TextBitmap& GetBitmap();
    Rect GetTextRect();
    // Width and height of the text block in local units.
    float GetPreferredWidth();
    float GetPreferredHeight();
    int GetLineCount();
    // Width in local units that `text` would take on one line in this label's font and scale.
    float MeasureWidth(std::string_view text);

    void Draw(DrawList& list) override;

private:
    void Rebuild();
    void MarkDirty() { mDirty = true; }

    std::string mText;
    float mFontSize = 8.0f;
    HAlign mHAlign = HAlign::Left;
    VAlign mVAlign = VAlign::Middle;
    Color mColor = Color::White();
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    bool mWrap = false;
    bool mRaycast = false;

    // Cache of the last layout.
    bool mDirty = true;
    float mCanvasScale = 1.0f;  // world scale of the node's y axis at the last draw
    int mPixelScale = 1;        // pixel scale the cached bitmap was made at
    float mUnitsPerPixel = 1.0f;
    TextBitmap mBitmap;
    std::unique_ptr<Texture> mTexture;
    std::unique_ptr<Texture> mRetired;  // the texture a draw list of the previous frame may still name
    bool mTextureDirty = true;
};

} // namespace engine
