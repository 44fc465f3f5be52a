#pragma once

#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/text/TextBitmap.h"

namespace engine {
class Button;
class Image;
class Label;
class Node;
} // namespace engine

// Small builders shared by the scenes' layouts. Positions are canvas units, y up.
class LayoutUtil {
public:
    static constexpr const char* BUTTON_SHEET = "Sprites/Ui/button24x24";
    static constexpr const char* FRAME_SHEET = "Sprites/Ui/frame8x8";
    static constexpr const char* PLAIN_SHEET = "Sprites/Ui/plain8x8";

    // Cell indices of the plain sheet.
    static constexpr int PLAIN_WHITE = 0;
    static constexpr int PLAIN_BLACK = 1;

    static engine::Node* AddNode(engine::Node* parent, const char* name, float x, float y);
    // An image of one cell of a sheet; not a raycast target.
    static engine::Image* AddImage(engine::Node* parent, const char* name, float x, float y, const char* sheet, int cell);
    // A plain rectangle of w x h (white or black cell, tinted by color).
    static engine::Image* AddRect(engine::Node* parent, const char* name, float x, float y, float w, float h, int plainCell,
                                  engine::Color color = engine::Color::White());
    static engine::Label* AddLabel(engine::Node* parent, const char* name, float x, float y, const std::string& text,
                                   engine::HAlign h = engine::HAlign::Center, engine::Color color = engine::Color::White());
    // A 24x24 icon button from the button sheet (cell 0..15; its pressed look at 16 + cell).
    static engine::Button* AddIconButton(engine::Node* parent, const char* name, float x, float y, int cell,
                                         std::function<void()> onClick);
    // A nine-slice board of w x h centred on (x, y) in one of the frame styles.
    static engine::Node* AddFrame(engine::Node* parent, const char* name, float x, float y, float w, float h, int style);
    // A text button: a frame of w x h with a centred label.
    static engine::Button* AddTextButton(engine::Node* parent, const char* name, float x, float y, float w, float h,
                                         const std::string& text, std::function<void()> onClick);
    // A colour from 0xRRGGBB.
    static engine::Color Rgb(unsigned rgb, float a = 1.0f);
};
