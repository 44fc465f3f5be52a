/*
 * Draws text as a row of child images. InitString builds the row: it splits the text into code
 * units, works out the first position from the alignment and lets MakeGlyph create each node.
 * UpdateString reuses those nodes while the length stays the same and falls back to InitString
 * otherwise. Opacity and colour are stored as well as applied, so glyphs made by a later rebuild
 * get them too. Each sprite comes from AsciiMaster's index and the sheet of the font type.
 */
#include "text/BitmapFont.h"

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "engine/text/Utf8.h"
#include "text/AsciiMaster.h"
#include "text/OtherSpriteMaster.h"

namespace {

// Glyph size and advance of one font, in the units of the node's local position.
struct FontMetrics {
    float width;
    float height;
    float interval;
};

// Advances do not follow from the glyph sizes: the 8-wide glyphs overlap their cells, the 9-wide
// ones keep a gap of 3.
bool MetricsOf(BitmapFont::TYPE type, FontMetrics& out) {
    switch (type) {
    case BitmapFont::FONT_8X9: out = {8.0f, 9.0f, 4.0f}; return true;
    case BitmapFont::FONT_9X9: out = {9.0f, 9.0f, 12.0f}; return true;
    case BitmapFont::FONT_10X12: out = {10.0f, 12.0f, 7.0f}; return true;
    default: return false;
    }
}

engine::Sprite SheetSprite(BitmapFont::TYPE type, int index) {
    switch (type) {
    case BitmapFont::FONT_9X9: return OtherSpriteMaster::GetFont9x9Sprite(index);
    case BitmapFont::FONT_10X12: return OtherSpriteMaster::GetFont10x12Sprite(index);
    // An unknown type draws from the 8x9 sheet, although MetricsOf gives it no sizes.
    default: return OtherSpriteMaster::GetFont8x9Sprite(index);
    }
}

} // namespace

BitmapFont::BitmapFont(engine::Node* templateImage, TYPE fontType, std::string defaultText, ALIGN fontAlign)
    : TEMPLATE_IMAGE_OBJECT(templateImage), FONT_TYPE(fontType), FONT_ALIGN(fontAlign),
      DEFAULT_TEXT(std::move(defaultText)) {}

void BitmapFont::Awake() {
    // Without a default text nothing is built here, and the first InitString or UpdateString call
    // makes the row.
    if (!DEFAULT_TEXT.empty()) InitString(DEFAULT_TEXT, FONT_ALIGN);
}

void BitmapFont::RemapReferences(const engine::ReferenceMap& map) {
    // The glyph list goes through the map along with the template, since UpdateString, SetOpacity
    // and SetColor use its pointers directly.
    map.Ref(TEMPLATE_IMAGE_OBJECT);
    map.Refs(mImageList);
}

std::u32string BitmapFont::SplitCodeUnits(std::string_view utf8) {
    std::u32string units;
    for (char32_t c : engine::Utf8::Decode(utf8)) {
        if (c > 0xFFFF) {
            // Splits a code point above the BMP into a surrogate pair: U+1F600 leaves 0xF600,
            // which gives 0xD83D and 0xDE00. Neither half has a glyph, but both take a place in
            // the row.
            const char32_t v = c - 0x10000;
            units.push_back(0xD800 + (v >> 10));
            units.push_back(0xDC00 + (v & 0x3FF));
        } else {
            units.push_back(c);
        }
    }
    return units;
}

void BitmapFont::ApplyMetrics() {
    FontMetrics m{};
    if (!MetricsOf(FONT_TYPE, m)) return;  // an unknown type keeps the creation defaults
    mFontWidth = m.width;
    mFontHeight = m.height;
    mIntervalX = m.interval;
}

engine::Image* BitmapFont::MakeGlyph(float x) {
    engine::Node* self = GetNode();
    engine::Node* glyph = TEMPLATE_IMAGE_OBJECT != nullptr ? TEMPLATE_IMAGE_OBJECT->Clone(self) : nullptr;
    // Without a template, or if cloning yields nothing, a plain child is used, and the Image it
    // lacks is added below.
    if (glyph == nullptr) glyph = self->CreateChild("Glyph");
    // Templates are usually kept hidden in the scene; a glyph is meant to show.
    glyph->SetActive(true);
    // Position, rotation and scale are all set, so the template's own placement in the scene has
    // no effect on the row.
    glyph->SetLocalPosition(engine::Vec3{x, 0.0f, 0.0f});
    glyph->SetLocalRotation(0.0f);
    glyph->SetLocalScale(1.0f, 1.0f);
    auto* image = glyph->GetComponent<engine::Image>();
    if (image == nullptr) image = glyph->AddComponent<engine::Image>();
    image->SetSize(mFontWidth, mFontHeight);
    // Glyphs are for display only and should not catch touches meant for what lies behind them.
    image->SetRaycastTarget(false);
    engine::Color c = mColor;
    // Opacity replaces the colour's alpha instead of multiplying it: alpha 0.5 with opacity 0.25
    // gives 0.25. At opacity 1 the colour's own alpha is kept.
    if (mOpacity < 1.0f) c.a = mOpacity;
    image->SetColor(c);
    return image;
}

void BitmapFont::InitString(std::string_view str, ALIGN align) {
    FONT_ALIGN = align;
    // Metrics are taken once, on the first build. Changing FONT_TYPE afterwards switches the sheet
    // but keeps the old glyph size and advance.
    if (!mInitFlg) {
        mInitFlg = true;
        ApplyMetrics();
    }

    // Drops the pointers before their nodes are destroyed, so no later call can reach a dead
    // image.
    mImageList.clear();
    engine::Node* self = GetNode();
    // Relies on Destroy taking effect at the end of the frame: the child count and indices stay
    // put during the loop. It also has to run before the new glyphs are made, or they would be
    // destroyed too.
    for (size_t i = 0; i < self->GetChildCount(); ++i) {
        engine::Node* child = self->GetChild(i);
        // A template left under the font would be lost with the first rebuild.
        if (child != TEMPLATE_IMAGE_OBJECT) child->Destroy();
    }

    const std::u32string units = SplitCodeUnits(str);
    const float n = static_cast<float>(units.size());
    const float a = mIntervalX;
    float firstX = 0.0f;
    // Three glyphs with advance 4 start at -4 when centred (-4, 0, 4) and at -8 when right-aligned
    // (-8, -4, 0). Right alignment puts the last glyph's origin, not its edge, on 0.
    if (align == CENTER) {
        firstX = -a * (n - 1.0f) / 2.0f;
    } else if (align == RIGHT) {
        firstX = -a * (n - 1.0f);
    }
    mImageList.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        engine::Image* image = MakeGlyph(firstX + a * static_cast<float>(i));
        image->SetSprite(GetSprite(FONT_TYPE, units[i]));
        mImageList.push_back(image);
    }
}

void BitmapFont::UpdateString(std::string_view str) {
    const std::u32string units = SplitCodeUnits(str);
    // Going from "12" to "15" swaps sprites only, while "9" to "10" needs a rebuild. The length is
    // counted in code units, the same measure that decides the number of glyphs.
    if (units.empty() || units.size() != mImageList.size()) {
        InitString(str, FONT_ALIGN);
        return;
    }
    for (size_t i = 0; i < units.size(); ++i) mImageList[i]->SetSprite(GetSprite(FONT_TYPE, units[i]));
}

void BitmapFont::SetOpacity(float opacity) {
    mOpacity = opacity;
    for (engine::Image* image : mImageList) image->SetOpacity(opacity);
}

void BitmapFont::SetColor(engine::Color col) {
    mColor = col;
    // Uses mOpacity as alpha, so recolouring does not undo an earlier SetOpacity.
    for (engine::Image* image : mImageList) image->SetColor(engine::Color{col.r, col.g, col.b, mOpacity});
}

engine::Sprite BitmapFont::GetSprite(TYPE fontType, std::string_view ch) {
    int index = AsciiMaster::GetCodeIndex(ch);
    if (index < 0) index = UNKNOWN_GLYPH_INDEX;
    return SheetSprite(fontType, index);
}

engine::Sprite BitmapFont::GetSprite(TYPE fontType, char32_t codeUnit) {
    int index = AsciiMaster::GetCodeIndex(codeUnit);
    // The replacement index 31 is '?' under the ASCII rule, 63 - 32, so a character without a
    // glyph still fills its place and the spacing holds.
    if (index < 0) index = UNKNOWN_GLYPH_INDEX;
    return SheetSprite(fontType, index);
}
