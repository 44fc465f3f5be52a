#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Node;
class ReferenceMap;
} // namespace engine

// A row of glyph images from one of the three pixel fonts: floor and step numbers, prices,
// counters. The glyphs are child nodes cloned from TEMPLATE_IMAGE_OBJECT, one per UTF-16 unit of
// the text, centred on their origins at steps of the font's advance. A character the fonts lack
// is drawn as "?". One line only.
//
// Set the fields before the node wakes (construct with them): DEFAULT_TEXT is shown as soon as
// the component is awake.
class BitmapFont : public engine::Component {
public:
    enum TYPE : int {
        FONT_8X9 = 0,
        FONT_9X9 = 1,
        FONT_10X12 = 2,
    };
    enum ALIGN : int {
        ZERO = 0,  // as LEFT
        LEFT = 1,
        CENTER = 2,
        RIGHT = 3,
    };

    // The "?" glyph, drawn for characters the fonts lack.
    static constexpr int UNKNOWN_GLYPH_INDEX = 31;

    BitmapFont() = default;
    BitmapFont(engine::Node* templateImage, TYPE fontType, std::string defaultText = {}, ALIGN fontAlign = LEFT);
    BitmapFont(const BitmapFont&) = default;

    engine::Node* TEMPLATE_IMAGE_OBJECT = nullptr;  // one glyph image; not a child of this node
    TYPE FONT_TYPE = FONT_8X9;
    ALIGN FONT_ALIGN = LEFT;  // replaced by every InitString
    std::string DEFAULT_TEXT;

    bool mInitFlg = false;
    std::vector<engine::Image*> mImageList;  // glyphs in string order; owned by the child nodes
    float mOpacity = 1.0f;
    engine::Color mColor = engine::Color::White();
    float mFontWidth = 8.0f;
    float mFontHeight = 10.0f;
    float mIntervalX = 7.0f;  // advance: distance between neighbouring glyph origins

    // Rebuilds the row for str (UTF-8) with the given alignment: the old glyph nodes are destroyed
    // (at the end of the frame) and new ones made.
    void InitString(std::string_view str, ALIGN align);
    // Shows str: with as many characters as glyphs, only the glyph sprites change (positions,
    // colours and opacity stay); otherwise the row is rebuilt with the stored alignment. An empty
    // string removes every glyph.
    void UpdateString(std::string_view str);
    // Alpha of every glyph to opacity; red, green and blue stay.
    void SetOpacity(float opacity);
    // Red, green and blue of every glyph from col, alpha from mOpacity (col's own alpha applies
    // only to glyphs made by later rebuilds while mOpacity is 1).
    void SetColor(engine::Color col);

    // The glyph for one character (UTF-8): from the 9x9 sheet for FONT_9X9, the 10x12 sheet for
    // FONT_10X12, the 8x9 sheet otherwise; "?" when the character has no glyph; the space when
    // the index is past the sheet; the null sprite when the sheet cannot be loaded.
    static engine::Sprite GetSprite(TYPE fontType, std::string_view ch);
    // The same for one UTF-16 code unit.
    static engine::Sprite GetSprite(TYPE fontType, char32_t codeUnit);

    // The text as UTF-16 code units, each a glyph (a character outside the BMP gives two "?").
    static std::u32string SplitCodeUnits(std::string_view utf8);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Awake() override;

private:
    void ApplyMetrics();
    engine::Image* MakeGlyph(float x);
};
