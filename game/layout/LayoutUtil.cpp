/*
 * Builds small node trees for the scene layouts, with the helpers resting on one another: a node
 * is created and placed, an image is put on it, and rectangles, frames and buttons are made from
 * such images. The returned pointer lets the caller restyle or wire the part. Images start with
 * raycasting off, so a helper that must take presses switches it on itself.
 */
#include "layout/LayoutUtil.h"

#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

engine::Node* LayoutUtil::AddNode(engine::Node* parent, const char* name, float x, float y) {
    engine::Node* n = parent->CreateChild(name);
    n->SetLocalPosition(x, y);
    return n;
}

engine::Image* LayoutUtil::AddImage(engine::Node* parent, const char* name, float x, float y, const char* sheet, int cell) {
    engine::Node* n = AddNode(parent, name, x, y);
    auto* img = n->AddComponent<engine::Image>(engine::Resources::LoadSprite(sheet, cell));
    img->SetRaycastTarget(false);
    return img;
}

engine::Image* LayoutUtil::AddRect(engine::Node* parent, const char* name, float x, float y, float w, float h, int plainCell,
                                   engine::Color color) {
    engine::Image* img = AddImage(parent, name, x, y, PLAIN_SHEET, plainCell);
    img->SetSize(w, h);
    img->SetColor(color);
    return img;
}

engine::Label* LayoutUtil::AddLabel(engine::Node* parent, const char* name, float x, float y, const std::string& text,
                                    engine::HAlign h, engine::Color color) {
    engine::Node* n = AddNode(parent, name, x, y);
    auto* label = n->AddComponent<engine::Label>(text, 8.0f);
    label->SetAlignment(h, engine::VAlign::Middle);
    label->SetColor(color);
    return label;
}

engine::Button* LayoutUtil::AddIconButton(engine::Node* parent, const char* name, float x, float y, int cell,
                                          std::function<void()> onClick) {
    engine::Image* img = AddImage(parent, name, x, y, BUTTON_SHEET, cell);
    // AddImage switched this off, and the image is what a press has to hit.
    img->SetRaycastTarget(true);
    auto* btn = img->GetNode()->AddComponent<engine::Button>();
    btn->SetTargetGraphic(img);
    btn->SetOnClick(std::move(onClick));
    return btn;
}

engine::Node* LayoutUtil::AddFrame(engine::Node* parent, const char* name, float x, float y, float w, float h, int style) {
    engine::Node* n = AddNode(parent, name, x, y);
    const float c = 8.0f;
    const float iw = w - 2.0f * c;
    const float ih = h - 2.0f * c;
    // Slice centres measured from the frame's centre. For w = 128 the columns sit at -60, 0 and 60
    // and are 8, 112 and 8 wide, so they meet without a gap. Both w and h must exceed 16, or the
    // middle slice has no size left.
    const float xs[3] = {-w / 2.0f + c / 2.0f, 0.0f, w / 2.0f - c / 2.0f};
    const float ys[3] = {h / 2.0f - c / 2.0f, 0.0f, -h / 2.0f + c / 2.0f};
    const float ws[3] = {c, iw, c};
    const float hs[3] = {c, ih, c};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Nine cells per style, row by row from the top left: the centre of style 3 is 27 + 3
            // + 1 = 31. The children are created in the same order, and AddTextButton picks its
            // centre slice by that index.
            engine::Image* img = AddImage(n, "Slice", xs[col], ys[row], FRAME_SHEET, style * 9 + row * 3 + col);
            img->SetSize(ws[col], hs[row]);
        }
    }
    return n;
}

engine::Button* LayoutUtil::AddTextButton(engine::Node* parent, const char* name, float x, float y, float w, float h,
                                          const std::string& text, std::function<void()> onClick) {
    engine::Node* n = AddFrame(parent, name, x, y, w, h, 3);
    // The centre slice is the hit area; the label lets presses through.
    auto* centre = n->GetChild(4)->GetComponent<engine::Image>();
    // Fully transparent, and as large as the whole frame, so the borders take presses too.
    engine::Image* hit = AddRect(n, "Hit", 0.0f, 0.0f, w, h, PLAIN_WHITE, Rgb(0xffffff, 0.0f));
    hit->SetRaycastTarget(true);
    AddLabel(n, "Label", 0.0f, 0.0f, text);
    auto* btn = n->AddComponent<engine::Button>();
    btn->SetTargetGraphic(centre);
    btn->SetOnClick(std::move(onClick));
    return btn;
}

engine::Color LayoutUtil::Rgb(unsigned rgb, float a) {
    // 0x222034 splits into 34, 32 and 52, giving about 0.13, 0.13 and 0.20. Bits above the low 24
    // are masked away.
    return engine::Color{static_cast<float>((rgb >> 16) & 0xffu) / 255.0f, static_cast<float>((rgb >> 8) & 0xffu) / 255.0f,
                         static_cast<float>(rgb & 0xffu) / 255.0f, a};
}
