/*
 * Builds a demonstration scene in code that exercises the engine's images, labels, button, slider,
 * text field and scroll view. Register makes the scene known by name, and Build then creates the
 * node tree from top to bottom. The widget callbacks write user input into one static DemoState,
 * and StateLine turns that state into a line of JSON for the state dumper. The sprites are made
 * from character grids, so the scene needs no image files for them.
 */
#include "layout/DemoScene.h"

#include "engine/core/App.h"
#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "engine/render/AnchorGroup.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "scene/SampleSceneManager.h"

#include <array>
#include <cstdio>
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

// Turns a grid into 16x16 RGBA bytes, row by row from the top. The buffer starts as zeros, so
// every cell other than '#' stays fully transparent.
std::vector<std::uint8_t> Pixels(const std::array<const char*, 16>& rows, unsigned rgb) {
    std::vector<std::uint8_t> px(16 * 16 * 4, 0);
    for (size_t y = 0; y < 16; ++y) {
        for (size_t x = 0; x < 16; ++x) {
            if (rows[y][x] != '#') continue;
            // Left half lighter: shows which way the sprite is mirrored.
            const unsigned shade = x < 8 ? 0xffu : 0xb0u;
            // Four bytes per pixel: x = 5, y = 2 starts at byte (2 * 16 + 5) * 4 = 148.
            const size_t i = (y * 16 + x) * 4;
            // Each channel is scaled by shade / 255. For 0xe8e0ff the red value 232 stays 232 in
            // the left half and becomes 160 in the right half.
            px[i + 0] = static_cast<std::uint8_t>((((rgb >> 16) & 0xffu) * shade) / 0xffu);
            px[i + 1] = static_cast<std::uint8_t>((((rgb >> 8) & 0xffu) * shade) / 0xffu);
            px[i + 2] = static_cast<std::uint8_t>(((rgb & 0xffu) * shade) / 0xffu);
            px[i + 3] = 0xff;
        }
    }
    return px;
}

// Returns the sprite registered under path, creating it on first use. Once a path exists, rows and
// rgb are ignored, so different pictures need different paths. If creation yields no sprite, the
// result is an empty one.
engine::Sprite DemoSprite(const char* path, const std::array<const char*, 16>& rows, unsigned rgb) {
    if (const auto* existing = engine::Resources::Find(path); existing != nullptr && !existing->empty()) {
        return existing->front();
    }
    const auto& made = engine::Resources::AddTexture(path, engine::Texture::FromPixels(16, 16, Pixels(rows, rgb)));
    return made.empty() ? engine::Sprite{} : made.front();
}

engine::Image* AddImage(engine::Node* parent, const char* name, float x, float y, engine::Sprite sprite,
                        engine::Color color = engine::Color::White()) {
    engine::Node* n = parent->CreateChild(name);
    n->SetLocalPosition(x, y);
    auto* img = n->AddComponent<engine::Image>(sprite);
    img->SetColor(color);
    // Images made here let pointer input through by default, so decoration cannot block a widget;
    // the parts that must react turn the raycast on again after this call.
    img->SetRaycastTarget(false);
    return img;
}

engine::Label* AddLabel(engine::Node* parent, const char* name, float x, float y, std::string text,
                        engine::Color color = engine::Color::White(), engine::HAlign h = engine::HAlign::Center) {
    engine::Node* n = parent->CreateChild(name);
    n->SetLocalPosition(x, y);
    auto* label = n->AddComponent<engine::Label>(std::move(text), 8.0f);
    label->SetColor(color);
    label->SetHAlign(h);
    return label;
}

// What the demo shows in its state line (--dump-state) and on screen.
struct DemoState {
    int clicks = 0;
    float slider = 0.65f;
    std::string name;
    float scroll = 1.0f;
};

// Function-local static, created on first use. It outlives the scene and is shared by Build, the
// callbacks and StateLine, none of which needs a pointer to it.
DemoState& State() {
    static DemoState s;
    return s;
}

std::string StateLine() {
    const DemoState& s = State();
    char buf[64];
    // A fixed three decimals keep the output steady: 0.65f prints as 0.650. The buffer can be
    // reused for the scroll value because its text has been copied into line by then.
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(s.slider));
    std::string line = "{\"scene\":\"DemoScene\",\"clicks\":" + std::to_string(s.clicks) + ",\"slider\":" + buf;
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(s.scroll));
    line += ",\"scroll\":" + std::string(buf) + ",\"name\":\"";
    for (char c : s.name) {
        // The name is free text from the field, so a quote or backslash gets a backslash in front;
        // otherwise it would end or corrupt the JSON string. The name a"b is written as a\"b.
        if (c == '"' || c == '\\') line += '\\';
        line += c;
    }
    return line + "\"}";
}

} // namespace

void DemoScene::Register() { engine::Scenes::Register(NAME, &DemoScene::Build); }

void DemoScene::Build(engine::SceneTree& tree) {
    using engine::Color;
    // The state survives from an earlier build, so it is reset before anything reads it. The ring
    // and the slider take their start value from it below, and the click label starts at a literal
    // 0.
    State() = DemoState{};
    engine::App::SetStateDumper(&StateLine);
    const engine::Sprite arrow = DemoSprite("Demo/arrow", kArrow, 0xe8e0ff);
    const engine::Sprite ring = DemoSprite("Demo/ring", kRing, 0xff8a3a);
    const Color dark = Color::FromHex(0x222034);
    const Color frame = Color::FromHex(0x45283c);
    const Color light = Color::FromHex(0xd0c8a0);

    engine::Node* canvas = tree.CreateNode("Canvas");
    // An image with an empty sprite serves as a plain coloured box throughout this scene, so its
    // size has to be set explicitly.
    AddImage(canvas, "Background", 0, 0, engine::Sprite{}, dark)->SetSize(144, 400);

    // Top and bottom bars, pinned to the edges; the manager moves the inner groups on tall screens.
    engine::Node* topAnchor = canvas->CreateChild("Top");
    topAnchor->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Top);
    engine::Node* topGroup = topAnchor->CreateChild("TopGroup");
    AddImage(topGroup, "TitleBar", 0, -8, engine::Sprite{}, frame)->SetSize(144, 16);
    AddLabel(topGroup, "Title", 0, -8, "エンジン デモ", light);

    engine::Node* bottomAnchor = canvas->CreateChild("Bottom");
    bottomAnchor->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Bottom);
    engine::Node* bottomGroup = bottomAnchor->CreateChild("BottomGroup");
    AddImage(bottomGroup, "FootBar", 0, 6, engine::Sprite{}, frame)->SetSize(144, 12);
    AddLabel(bottomGroup, "Foot", 0, 6, "Cindermount", light);

    auto* manager = canvas->AddComponent<SampleSceneManager>();
    // The manager gets the inner groups, not the anchored parents, so its own offsets do not
    // compete with the edge anchoring.
    manager->TOP_GROUP = topGroup;
    manager->BOTTOM_GROUP = bottomGroup;

    // Rotation, mirroring and scale of one sprite.
    engine::Node* images = canvas->CreateChild("Images");
    images->SetLocalPosition(0, 84);
    AddImage(images, "Plain", -48, 0, arrow);
    AddImage(images, "Rotated", -16, 0, arrow)->GetNode()->SetLocalRotation(30.0f);
    // A negative x scale mirrors the arrow, which moves its lighter half to the right.
    AddImage(images, "Mirrored", 16, 0, arrow)->GetNode()->SetLocalScale(-1.0f, 1.0f);
    engine::Node* big = AddImage(images, "Scaled", 48, 0, arrow)->GetNode();
    big->SetLocalScale(1.5f, 1.5f);
    big->SetLocalRotation(-90.0f);

    // A progress ring, filled clockwise from the top by the slider.
    engine::Image* ringImage = AddImage(canvas, "Ring", -40, 46, ring);
    ringImage->GetNode()->SetLocalScale(2.0f, 2.0f);
    // Uses the same state value as the slider further down, so the ring and the slider agree
    // before the first change.
    ringImage->SetFillAmount(State().slider);
    engine::Label* info = AddLabel(canvas, "Info", 20, 46, "クリック 0", light, engine::HAlign::Left);

    // The button: OK or NG sound, and the click count.
    engine::Image* buttonImage = AddImage(canvas, "Button", 0, 12, engine::Sprite{}, Color::FromHex(0x5a6cff));
    buttonImage->SetSize(56, 16);
    // Undoes the default set by AddImage, so that the box can receive the pointer. The caption
    // keeps the default and does not cover the button.
    buttonImage->SetRaycastTarget(true);
    AddLabel(buttonImage->GetNode(), "Caption", 0, 0, "おしてね");
    auto* button = buttonImage->GetNode()->AddComponent<engine::Button>();
    // The lambda holds raw pointers to the manager, label and image, so these must live as long as
    // the button can fire.
    button->AddOnClick([manager, info, buttonImage] {
        manager->BtnAction();
        DemoState& st = State();
        ++st.clicks;
        info->SetText("クリック " + std::to_string(st.clicks));
        // The colour follows the parity of the new count: the first click turns the button green,
        // the second turns it blue again.
        buttonImage->SetColor(st.clicks % 2 == 1 ? Color::FromHex(0x4ad07a) : Color::FromHex(0x5a6cff));
        engine::App::NotifyStateChanged();
    });

    // The slider: track, fill and handle.
    engine::Node* sliderNode = canvas->CreateChild("Slider");
    sliderNode->SetLocalPosition(0, -14);
    auto* track = sliderNode->AddComponent<engine::Image>();
    track->SetSize(84, 6);
    track->SetColor(frame);
    engine::Image* fill = AddImage(sliderNode, "Fill", 0, 0, engine::Sprite{}, Color::FromHex(0xff8a3a));
    // The fill is 80 by 4 inside a track of 84 by 6, leaving a border of 2 at the ends and 1 above
    // and below. Its width must match the slider length set below.
    fill->SetSize(80, 4);
    engine::Image* handle = AddImage(sliderNode, "Handle", 0, 0, engine::Sprite{}, light);
    handle->SetSize(6, 10);
    handle->SetRaycastTarget(true);
    auto* slider = sliderNode->AddComponent<engine::Slider>();
    slider->SetLength(80);
    slider->SetHandle(handle->GetNode());
    slider->SetFill(fill);
    // Sets the start value without running callbacks; the ring and the state already hold it.
    slider->SetValueWithoutNotify(State().slider);
    // Keeps the ring, the stored value and the reported state in step on every change.
    slider->AddOnValueChanged([ringImage](float v) {
        ringImage->SetFillAmount(v);
        State().slider = v;
        engine::App::NotifyStateChanged();
    });

    // A text field for a player name.
    engine::Image* fieldImage = AddImage(canvas, "Field", 0, -36, engine::Sprite{}, Color::FromHex(0x101018));
    fieldImage->SetSize(96, 14);
    fieldImage->SetRaycastTarget(true);
    // The field is 96 wide, so its left edge is at -48, and -46 leaves a margin of 2. The
    // placeholder uses the same position, so the typed text appears where the hint was.
    engine::Label* fieldText = AddLabel(fieldImage->GetNode(), "Text", -46, 0, "", Color::White(), engine::HAlign::Left);
    engine::Label* placeholder =
        AddLabel(fieldImage->GetNode(), "Placeholder", -46, 0, "なまえを いれてね", Color::FromHex(0x807890),
                 engine::HAlign::Left);
    auto* field = fieldImage->GetNode()->AddComponent<engine::InputField>();
    field->SetSize(96, 14);
    field->SetTextLabel(fieldText);
    field->SetPlaceholder(placeholder);
    field->SetCharacterLimit(10);
    // The state takes the name when editing ends, so a half-typed name does not appear in the
    // state line.
    field->AddOnEndEdit([](const std::string& text) {
        State().name = text;
        engine::App::NotifyStateChanged();
    });

    // A scroll view of ranking-like rows.
    engine::Node* viewNode = canvas->CreateChild("Scroll");
    viewNode->SetLocalPosition(0, -80);
    auto* viewBack = viewNode->AddComponent<engine::Image>();
    viewBack->SetSize(120, 56);
    viewBack->SetColor(Color::FromHex(0x30243a));
    auto* view = viewNode->AddComponent<engine::ScrollView>();
    view->SetSize(120, 56);
    engine::Node* content = viewNode->CreateChild("Content");
    view->SetContent(content);
    const char* names[] = {"ナイト", "Knight", "まほうつかい", "Rogue", "せんし", "Bard", "そうりょ", "Monk"};
    for (int i = 0; i < 8; ++i) {
        engine::Node* row = content->CreateChild("Row" + std::to_string(i + 1));
        // Rows are 14 apart, with the first centre half a row below the content's top: row 1 is at
        // -7 and row 8 at -105.
        row->SetLocalPosition(0, -7.0f - 14.0f * static_cast<float>(i));
        // The back is 13 high in a 14 pitch, which leaves a thin gap between rows.
        AddImage(row, "Back", 0, 0, engine::Sprite{}, i % 2 == 0 ? frame : dark)->SetSize(116, 13);
        AddLabel(row, "Rank", -56, 0, std::to_string(i + 1) + "い", light, engine::HAlign::Left);
        AddLabel(row, "Name", -36, 0, names[i], Color::White(), engine::HAlign::Left);
        // Sample scores fall by 97 per row, from 980 to 301, so they agree with the rank order.
        AddLabel(row, "Score", 56, 0, std::to_string(980 - 97 * i), light, engine::HAlign::Right);
    }
    // Must match the row count and pitch above: 8 * 14 = 112, twice the view's height of 56, so
    // half of the rows fit at once.
    view->SetContentHeight(8 * 14.0f);
    // Only records the position, with no state change notice as in the other callbacks; the value
    // shows up whenever the state line is next built.
    view->AddOnValueChanged([](float v) { State().scroll = v; });
}
