#include "layout/DemoScene.h"

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/IValueControl.h"
#include "engine/render/AnchorGroup.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A 16x16 arrow pointing up-right with a notch, so that rotation and mirroring both show.
constexpr std::array<const char*, 16> kArrow{
    "................", "......####......", ".....######.....", "....########....",
    "...##########...", "..####.##.####..", ".###..#.##..###.", "......#.##......",
    "......#.##......", "......#.##......", "......#.####....", "......#.####....",
    "......#.##......", "......#.##......", "......####......", "................"};

// A ring for the radial fill.
constexpr std::array<const char*, 16> kRing{
    "................", ".....######.....", "...##########...", "..####....####..",
    ".###........###.", ".##..........##.", "###..........###", "##............##",
    "##............##", "###..........###", ".##..........##.", ".###........###.",
    "..####....####..", "...##########...", ".....######.....", "................"};

std::vector<std::uint8_t> Pixels(const std::array<const char*, 16>& rows, unsigned rgb) {
    std::vector<std::uint8_t> px(16 * 16 * 4, 0);
    for (size_t y = 0; y < 16; ++y) {
        for (size_t x = 0; x < 16; ++x) {
            if (rows[y][x] != '#') continue;
            // Left half lighter: shows which way the sprite is mirrored.
            const unsigned shade = x < 8 ? 0xffu : 0xb0u;
            const size_t i = (y * 16 + x) * 4;
            px[i + 0] = static_cast<std::uint8_t>((((rgb >> 16) & 0xffu) * shade) / 0xffu);
            px[i + 1] = static_cast<std::uint8_t>((((rgb >> 8) & 0xffu) * shade) / 0xffu);
            px[i + 2] = static_cast<std::uint8_t>(((rgb & 0xffu) * shade) / 0xffu);
            px[i + 3] = 0xff;
        }
    }
    return px;
}

engine::Sprite DemoSprite(const char* path, const std::array<const char*, 16>& rows, unsigned rgb) {
    if (const auto* existing = engine::Resources::Find(path); existing != nullptr && !existing->empty()) {
        return existing->front();
    }
    const auto& made = engine::Resources::AddTexture(path, engine::Texture::FromPixels(16, 16, Pixels(rows, rgb)));
    return made.empty() ? engine::Sprite{} : made.front();
}

// Until the interface widgets exist: a press target that lights up while held and counts clicks
// by changing colour, and a value control that drives the ring's fill.
class DemoPressTarget : public engine::Component, public engine::IPointerHandler {
public:
    void OnPointerDown(const engine::PointerEvent&) override { Tint(engine::Color::FromHex(0xffd54a)); }
    void OnPointerUp(const engine::PointerEvent& e) override {
        if (e.overPressTarget) ++mClicks;
        Tint(mClicks % 2 == 1 ? engine::Color::FromHex(0x4ad07a) : engine::Color::FromHex(0x5a6cff));
    }

private:
    void Tint(engine::Color c) {
        if (auto* img = GetComponent<engine::Image>()) img->SetColor(c);
    }
    int mClicks = 0;
};

class DemoFillControl : public engine::Component, public engine::IValueControl {
public:
    explicit DemoFillControl(engine::Image* target = nullptr) : mTarget(target) {}
    void SetValueByUser(float value) override {
        if (mTarget != nullptr) mTarget->SetFillAmount(value);
        if (auto* bar = GetComponent<engine::Image>()) bar->SetSize(std::clamp(value, 0.0f, 1.0f) * 80.0f, 6.0f);
    }
    void RemapReferences(const engine::ReferenceMap& map) override { map.Ref(mTarget); }

private:
    engine::Image* mTarget;
};

engine::Image* AddImage(engine::Node* parent, const char* name, float x, float y, engine::Sprite sprite,
                        engine::Color color = engine::Color::White()) {
    engine::Node* n = parent->CreateChild(name);
    n->SetLocalPosition(x, y);
    auto* img = n->AddComponent<engine::Image>(sprite);
    img->SetColor(color);
    img->SetRaycastTarget(false);
    return img;
}

} // namespace

void DemoScene::Register() { engine::Scenes::Register(NAME, &DemoScene::Build); }

void DemoScene::Build(engine::SceneTree& tree) {
    using engine::Color;
    const engine::Sprite arrow = DemoSprite("Demo/arrow", kArrow, 0xe8e0ff);
    const engine::Sprite ring = DemoSprite("Demo/ring", kRing, 0xff8a3a);

    engine::Node* canvas = tree.CreateNode("Canvas");
    AddImage(canvas, "Background", 0, 0, engine::Sprite{}, Color::FromHex(0x222034))->SetSize(144, 400);

    engine::Node* top = tree.CreateNode("Top", canvas);
    top->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Top);
    AddImage(top, "TitleBar", 0, -8, engine::Sprite{}, Color::FromHex(0x45283c))->SetSize(144, 16);

    engine::Node* images = canvas->CreateChild("Images");
    images->SetLocalPosition(0, 60);
    AddImage(images, "Plain", -48, 0, arrow);
    AddImage(images, "Rotated", -16, 0, arrow)->GetNode()->SetLocalRotation(30.0f);
    AddImage(images, "Mirrored", 16, 0, arrow)->GetNode()->SetLocalScale(-1.0f, 1.0f);
    engine::Node* big = AddImage(images, "Scaled", 48, 0, arrow)->GetNode();
    big->SetLocalScale(1.5f, 1.5f);
    big->SetLocalRotation(-90.0f);

    engine::Image* ringImage = AddImage(canvas, "Ring", 0, 20, ring);
    ringImage->GetNode()->SetLocalScale(2.0f, 2.0f);
    ringImage->SetFillAmount(0.65f);

    engine::Image* button = AddImage(canvas, "Button", 0, -30, engine::Sprite{}, Color::FromHex(0x5a6cff));
    button->SetSize(48, 16);
    button->SetRaycastTarget(true);
    button->GetNode()->AddComponent<DemoPressTarget>();

    engine::Image* slider = AddImage(canvas, "Slider", 0, -60, engine::Sprite{}, Color::FromHex(0xd0c8a0));
    slider->SetSize(80 * 0.65f, 6);
    slider->GetNode()->AddComponent<DemoFillControl>(ringImage);

    engine::Node* bottom = tree.CreateNode("Bottom", canvas);
    bottom->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Bottom);
    AddImage(bottom, "FootBar", 0, 6, engine::Sprite{}, Color::FromHex(0x45283c))->SetSize(144, 12);
}
