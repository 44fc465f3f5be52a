/*
 * Builds a scene of pages showing monster sprites, fonts, input patterns, skins, playing monsters
 * and a sample tower, with one page visible at a time. Pages() pairs titles with build functions;
 * Build runs those functions into fresh nodes up front and hands the nodes to GalleryBook, so
 * turning a page only switches nodes on and off. The Builder passed through them shares one glyph
 * template among the scene's own texts and is not needed once Build returns. The caption labels
 * are attached after the pages, because that call fills in the first title and the page count.
 */
#include "layout/GalleryScene.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/ArmorId.h"
#include "data/WeaponId.h"
#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "engine/input/Input.h"
#include "engine/render/AnchorGroup.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/ui/Button.h"
#include "text/BitmapFont.h"
#include "text/OtherSpriteMaster.h"
#include "text/UnitSpriteMaster.h"
#include "layout/FloorLayout.h"
#include "world/Floor.h"
#include "world/FloorManager.h"
#include "world/MonsterTurnPlayer.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Node;

constexpr Color kBackground = Color::FromHex(0x3f3f74);
constexpr Color kBar = Color::FromHex(0x222034);
constexpr Color kGuide = Color::FromHex(0x5fcde4);
constexpr Color kCaption = Color::FromHex(0xcbdbfc);
constexpr Color kHeading = Color::FromHex(0xfbf236);

constexpr const char* kButtonSheet = "Sprites/Ui/button24x24";  // cell 0: the plain button
constexpr float kTopBarHeight = 24.0f;
// Comes to -28: y grows upward and the page nodes hang from the top edge, so content starts 28
// units down, 4 below the bar.
constexpr float kContentTop = -kTopBarHeight - 4.0f;  // from the canvas's top edge

// Poses each monster kind has in the sheet after its base picture (the art's layout).
int PoseCount(MonsterId::ID id) {
    // The count includes the base picture, because MonsterPoseCells starts at pose 0: a count of 2
    // means base and base + 1. Kinds not listed get 1, which PoseCycler shows as a still image.
    switch (id) {
    case MonsterId::MAGMA: return 2;
    case MonsterId::NEEDLE_SIDE:
    case MonsterId::NEEDLE_UP:
    case MonsterId::NEEDLE_DOWN: return 6;
    case MonsterId::SLIME: return 4;
    case MonsterId::FLAME:
    case MonsterId::CACTUS:
    case MonsterId::BAT:
    case MonsterId::GLOOM: return 3;
    case MonsterId::MUSH:
    case MonsterId::COPTER: return 5;
    case MonsterId::MOLER:
    case MonsterId::MUDEYE:
    case MonsterId::JELLY:
    case MonsterId::MIMIC: return 6;
    case MonsterId::GHOST: return 2;
    case MonsterId::MANEATER: return 4;
    case MonsterId::DRILLSLIME: return 8;
    default: return 1;
    }
}

// Cycles an image through sheet cells on a timer.
class PoseCycler : public engine::Component {
public:
    // Takes its own copy of the cell list, so the caller's list may be gone while the component
    // still runs.
    PoseCycler(Image* target, std::vector<int> cells) : mTarget(target), mCells(std::move(cells)) {}
    PoseCycler(const PoseCycler&) = default;

    // A plain copy of the component still points at the source's image; handing mTarget to the map
    // lets it be replaced by the matching copy.
    void RemapReferences(const engine::ReferenceMap& map) override { map.Ref(mTarget); }

protected:
    void Awake() override { Show(); }
    void Update(float deltaTime) override {
        // A single cell never changes, and an empty list would make the modulo below divide by
        // zero.
        if (mCells.size() < 2) return;
        mTime += deltaTime;
        // Loops rather than testing once, so a long frame advances several poses and the remainder
        // carries over: 2.5 intervals give two steps and leave half an interval in mTime.
        // POSE_INTERVAL must be above zero for the loop to end.
        while (mTime >= GalleryScene::POSE_INTERVAL) {
            mTime -= GalleryScene::POSE_INTERVAL;
            mIndex = (mIndex + 1) % mCells.size();
            Show();
        }
    }

private:
    void Show() {
        // Tolerates a null target and an empty list, since Awake calls this without the size check
        // that Update makes.
        if (mTarget != nullptr && !mCells.empty()) mTarget->SetSprite(UnitSpriteMaster::GetMonsterSprite(mCells[mIndex]));
    }

    Image* mTarget;
    std::vector<int> mCells;
    size_t mIndex = 0;
    // Time since the last pose change; below one interval whenever Update returns.
    float mTime = 0.0f;
};

// The pages and the current one.
class GalleryBook : public engine::Component {
public:
    // Pages appear in the order they are added. A page is left active only if its index equals
    // mCurrent, so at the start the first stays on and later ones are hidden as they arrive.
    void AddPage(Node* page, std::string title) {
        mPages.push_back(page);
        mTitles.push_back(std::move(title));
        page->SetActive(mPages.size() - 1 == mCurrent);
    }
    // Call after the pages are added: Show does nothing on an empty book, and AddPage never
    // refreshes the labels, so the total would otherwise stay out of date until the next turn.
    void SetCaption(BitmapFont* title, BitmapFont* number) {
        mTitle = title;
        mNumber = number;
        Show(mCurrent);
    }
    // Wraps from the last page to the first. Needs at least one page, since the modulo is taken
    // before Show can check for an empty book.
    void Next() { Show((mCurrent + 1) % mPages.size()); }
    // Adds the page count before subtracting because the index is unsigned: from page 0 of 5, (0 +
    // 5 - 1) % 5 gives 4, the last page.
    void Prev() { Show((mCurrent + mPages.size() - 1) % mPages.size()); }

protected:
    void Update(float) override {
        // Right and Space share one test, so pressing both in a frame turns one page. Left is
        // tested separately, so Left and Right together cancel out.
        if (engine::Input::GetKeyDown(engine::Key::Right) || engine::Input::GetKeyDown(engine::Key::Space)) Next();
        if (engine::Input::GetKeyDown(engine::Key::Left)) Prev();
    }

private:
    void Show(size_t index) {
        if (mPages.empty()) return;
        mCurrent = index;
        // Sets the state of all pages instead of just the old and new one, so exactly one is
        // active whatever the state was before.
        for (size_t i = 0; i < mPages.size(); ++i) mPages[i]->SetActive(i == mCurrent);
        if (mTitle != nullptr) mTitle->UpdateString(mTitles[mCurrent]);
        if (mNumber != nullptr) {
            // The index counts from 0 but the label from 1: index 0 of 5 pages reads "1/5".
            mNumber->UpdateString(std::to_string(mCurrent + 1) + "/" + std::to_string(mPages.size()));
        }
    }

    // Runs parallel to mTitles: AddPage appends to both, and Show reads both with the same index.
    std::vector<Node*> mPages;
    std::vector<std::string> mTitles;
    size_t mCurrent = 0;
    BitmapFont* mTitle = nullptr;
    BitmapFont* mNumber = nullptr;
};

// Builds the scene's nodes; holds the glyph template every bitmap font of the scene clones.
class Builder {
public:
    explicit Builder(engine::SceneTree& tree) : mTree(tree) {}

    // Created on first use and then reused. The glyph sits under an inactive holder outside the
    // canvas, so the template itself is not drawn.
    Node* Template() {
        if (mGlyph == nullptr) {
            Node* holder = mTree.CreateNode("Templates");
            holder->SetActive(false);
            mGlyph = holder->CreateChild("Glyph");
            // Raycasts are turned off on the template so that glyphs copied from it do not take
            // clicks meant for a button underneath.
            mGlyph->AddComponent<Image>()->SetRaycastTarget(false);
        }
        return mGlyph;
    }

    static Image* AddImage(Node* parent, const char* name, float x, float y, engine::Sprite sprite,
                           Color color = Color::White()) {
        Node* n = parent->CreateChild(name);
        n->SetLocalPosition(x, y);
        auto* img = n->AddComponent<Image>(sprite);
        img->SetColor(color);
        // Pictures here are decoration and must not catch clicks; Build turns this back on for the
        // two page buttons.
        img->SetRaycastTarget(false);
        return img;
    }

    static Image* AddRect(Node* parent, const char* name, float x, float y, float w, float h, Color color) {
        Image* img = AddImage(parent, name, x, y, engine::Sprite{}, color);
        // An empty sprite has no picture to take a size from, so the size has to be given
        // explicitly.
        img->SetSize(w, h);
        return img;
    }

    BitmapFont* AddText(Node* parent, const char* name, float x, float y, const std::string& text,
                        BitmapFont::TYPE type = BitmapFont::FONT_8X9,
                        BitmapFont::ALIGN align = BitmapFont::CENTER, Color color = kCaption) {
        Node* n = parent->CreateChild(name);
        n->SetLocalPosition(x, y);
        // Not static like the image helpers, because the font needs the Builder's shared glyph
        // template.
        auto* font = n->AddComponent<BitmapFont>(Template(), type);
        font->SetColor(color);
        font->InitString(text, align);
        return font;
    }

private:
    engine::SceneTree& mTree;
    Node* mGlyph = nullptr;
};

// x of column col of cols, centred on the canvas.
float ColumnX(int col, int cols, float pitch) {
    // Measures from the middle of the row: 4 columns at pitch 34 give -51, -17, 17 and 51, while
    // an odd count puts its middle column at 0.
    return (static_cast<float>(col) - static_cast<float>(cols - 1) / 2.0f) * pitch;
}

// Shows one animated tile per distinct pose list, not per kind. The first pass groups the kinds
// and the second lays the groups out in a grid.
void BuildMonsterPoses(Builder& b, Node* page) {
    struct Tile {
        std::string ids;
        std::vector<int> cells;
    };
    std::vector<Tile> tiles;
    for (int i = MonsterId::MAGMA; i < MonsterId::NUM; ++i) {
        const auto id = static_cast<MonsterId::ID>(i);
        std::vector<int> cells = GalleryScene::MonsterPoseCells(id);
        // Whole lists are compared, so kinds that share a base picture but differ in pose count
        // keep separate tiles.
        auto same = std::find_if(tiles.begin(), tiles.end(), [&](const Tile& t) { return t.cells == cells; });
        if (same != tiles.end()) {
            // A kind that looks the same only adds its number to the caption, as in "3 4"; the
            // tile keeps the place of the first kind found.
            same->ids += " " + std::to_string(i);
        } else {
            tiles.push_back(Tile{std::to_string(i), std::move(cells)});
        }
    }
    constexpr int kCols = 4;
    constexpr float kPitchX = 34.0f;
    constexpr float kPitchY = 44.0f;
    for (size_t t = 0; t < tiles.size(); ++t) {
        const int col = static_cast<int>(t % kCols);
        const int row = static_cast<int>(t / kCols);
        const float x = ColumnX(col, kCols, kPitchX);
        const float y = kContentTop - 15.0f - static_cast<float>(row) * kPitchY;
        Image* img = Builder::AddImage(page, "Monster", x, y, engine::Sprite{});
        // Only the image node is scaled. The captions are children of the page, so they keep their
        // normal size and their offsets stay in page units.
        img->GetNode()->SetLocalScale(2.0f, 2.0f);
        img->GetNode()->AddComponent<PoseCycler>(img, tiles[t].cells);
        b.AddText(page, "Ids", x, y - 18.0f, tiles[t].ids);
        b.AddText(page, "Poses", x, y - 26.0f, std::to_string(tiles[t].cells.size()), BitmapFont::FONT_8X9,
                  BitmapFont::CENTER, kGuide);
    }
}

// Every kind as a real unit, played through its turns by the run's own rules; every fourth beat
// strikes the light and heavy ones as a forward step would. Captions: the kind, then the turn
// and what the kind is on it (L light, H heavy, G guard, C coin, A attack, T through).
void BuildMonsterTurns(Builder& b, Node* page) {
    constexpr int kCols = 5;
    constexpr float kPitchX = 28.0f;
    constexpr float kPitchY = 44.0f;
    auto* player = page->AddComponent<MonsterTurnPlayer>();
    player->SetHitEvery(4);
    std::vector<BitmapFont*> states;
    for (int i = MonsterId::MAGMA; i < MonsterId::NUM; ++i) {
        // Counts from 0 so that the first kind lands in the top left cell; the caption below still
        // shows the real id i.
        const int t = i - MonsterId::MAGMA;
        const float x = ColumnX(t % kCols, kCols, kPitchX);
        const float y = kContentTop - 30.0f - static_cast<float>(t / kCols) * kPitchY;
        UnitMonster* unit = FloorLayout::BuildMonster(page, "Unit");
        unit->InitMonster(static_cast<MonsterId::ID>(i));
        unit->mActionTurn = 0;  // every cycle starts together, whatever the draw
        unit->GetNode()->SetLocalPosition(x, y);
        unit->GetNode()->SetLocalScale(2.0f, 2.0f);
        player->AddUnit(unit);
        b.AddText(page, "Kind", x, y - 6.0f, std::to_string(i));
        // Pushed in the same pass as AddUnit, so states[k] is the label of the player's unit k;
        // the caption function relies on that match.
        states.push_back(b.AddText(page, "State", x, y - 14.0f, "", BitmapFont::FONT_8X9, BitmapFont::CENTER, kGuide));
    }
    // Captures the label list by value because the player keeps calling this after the local
    // vector is gone. The beat number passed in is ignored.
    auto caption = [player, states](int) {
        static constexpr char kLetters[] = "?LHGCAT";
        for (size_t k = 0; k < states.size(); ++k) {
            const UnitMonster* unit = player->GetUnits()[k];
            const int state = static_cast<int>(unit->GetState());
            // The state indexes kLetters directly: turn 3 in state 2 reads "3 H". State 0 and
            // values outside 0..6 fall back to "?", which keeps the index inside the array.
            states[k]->UpdateString(std::to_string(unit->GetActionTurn()) + " " + kLetters[state >= 0 && state <= 6 ? state : 0]);
        }
    };
    // Fills the labels at once; they were created empty and would otherwise stay blank until the
    // first beat.
    caption(0);
    player->SetOnBeat(caption);
}

// The tower as a run starts, with the floor ring, the title over the first floors and the knight
// on floor 1, plus what a run adds: steps passed, rising magma, guards, the ghost marker. Its
// monsters play their turns as on the monster turns page.
void BuildTower(Builder&, Node* page) {
    Node* holder = page->CreateChild("TowerHolder");
    holder->SetLocalPosition(0.0f, kContentTop - 130.0f);
    FloorLayout::Stage stage = FloorLayout::BuildStage(holder);
    FloorManager* floors = stage.floorManager;
    // Must come before the floor lookups and changes below: until this call the list holds just
    // the template floor, not the ring.
    floors->InitFloorManager(1);
    // The lookup may give null for a floor outside the ring, so both decorations are skipped in
    // that case.
    if (Floor* zero = floors->GetFloor(0)) zero->SetGuardVolume(4);
    if (Floor* first = floors->GetFloor(1)) first->SetStepVolume(3);
    // Twice: both magma sets at the new level, as after two rises.
    floors->UpdateMagmaVolume(-1, 6, 0.0f);
    floors->UpdateMagmaVolume(-1, 6, 0.0f);
    floors->UpdateGhostPosition(1, 7);
    stage.hero->SetLeftFlg(false);
    stage.hero->SetPos(1, 3, 0.0f);
    stage.hero->SetAction(UnitHero::ZERO);
    auto* player = page->AddComponent<MonsterTurnPlayer>();
    // Gathers units after InitFloorManager, so the player drives the monsters of the ring's
    // floors. Each floor's coin is kept outside LIST_MONSTER and has to be added separately.
    for (Floor* floor : floors->LIST_FLOOR) {
        for (UnitMonster* unit : floor->LIST_MONSTER) player->AddUnit(unit);
        player->AddUnit(floor->COIN_MONSTER);
    }
}

void BuildCells(Builder& b, Node* page, int first, int last, const std::function<engine::Sprite(int)>& sprite,
                int cols, float pitchX, float pitchY, float top, float labelDy) {
    // Both ends are included, so 0 to 59 draws 60 cells; nothing is drawn if last is below first.
    for (int i = first; i <= last; ++i) {
        // Position follows the offset from first while the label shows the sheet index: with first
        // 60 and 10 columns, cell 73 has k = 13 and stands in column 3 of row 1.
        const int k = i - first;
        const float x = ColumnX(k % cols, cols, pitchX);
        const float y = top - static_cast<float>(k / cols) * pitchY;
        Builder::AddImage(page, "Cell", x, y, sprite(i));
        b.AddText(page, "Index", x, y - labelDy, std::to_string(i));
    }
}

void BuildFont(Builder& b, Node* page, BitmapFont::TYPE type, int cellW, int cellH) {
    // Every cell of the sheet, 16 to a row, in index order.
    const auto& sheet = type == BitmapFont::FONT_9X9     ? OtherSpriteMaster::GetFont9x9SpriteArray()
                        : type == BitmapFont::FONT_10X12 ? OtherSpriteMaster::GetFont10x12SpriteArray()
                                                         : OtherSpriteMaster::GetFont8x9SpriteArray();
    // Sixteen columns at 9 units fill the 144-unit background exactly. The pitch is the same for
    // all fonts, so 10-unit glyphs overlap their neighbours by one unit.
    const float pitchX = 9.0f;
    const float pitchY = static_cast<float>(cellH) + 1.0f;
    // Images are placed by their centre, so half a cell is taken off to bring the first row's
    // upper edge to the content top.
    const float top = kContentTop - static_cast<float>(cellH) / 2.0f;
    for (size_t i = 0; i < sheet.size(); ++i) {
        const float x = ColumnX(static_cast<int>(i % 16), 16, pitchX);
        const float y = top - static_cast<float>(i / 16) * pitchY;
        Builder::AddImage(page, "Glyph", x, y, sheet[i])->SetSize(static_cast<float>(cellW), static_cast<float>(cellH));
    }

    // Rows drawn by the font itself, each aligned on the guide line at x = 0.
    const float rowsTop = top - 10.0f * pitchY - 6.0f;
    const float rowPitch = static_cast<float>(cellH) + 2.0f;
    struct Row {
        const char* text;
        BitmapFont::ALIGN align;
        Color color;
    };
    // Short enough for the 12-unit advance of the 9x9 font.
    const Row rows[] = {
        {"0123456789", BitmapFont::CENTER, Color::White()},
        {"1F", BitmapFont::LEFT, Color::White()},
        {"SCORE", BitmapFont::RIGHT, kHeading},
        {"ｽﾃｰｼﾞ 12", BitmapFont::CENTER, Color::FromHex(0x99e550)},
        {"abcd\\e", BitmapFont::CENTER, Color::FromHex(0xd95763)},  // no glyph for b c \ e: "?"
    };
    const float rowCount = static_cast<float>(std::size(rows));
    // Centred on the middle row and as tall as all rows: for the 8x9 font the row pitch is 11, so
    // five rows put it 22 below rowsTop with a height of 55. Added before the text so the glyphs
    // are drawn over it.
    Builder::AddRect(page, "Guide", 0.0f, rowsTop - (rowCount - 1.0f) / 2.0f * rowPitch, 1.0f, rowCount * rowPitch, kGuide);
    for (size_t r = 0; r < std::size(rows); ++r) {
        b.AddText(page, "Row", 0.0f, rowsTop - static_cast<float>(r) * rowPitch, rows[r].text, type, rows[r].align,
                  rows[r].color);
    }
}

void BuildPatterns(Builder& b, Node* page) {
    // Eighteen cells in 4 columns make five rows; the last holds two cells, which start from the
    // left and are not centred.
    BuildCells(b, page, 0, 17, OtherSpriteMaster::GetInputPatternSprite, 4, 34.0f, 38.0f, kContentTop - 16.0f, 18.0f);
}

// The skin cells alone, as the shop and the new-item board show them.
void BuildSkinCells(Builder& b, Node* page, const std::vector<int>& indices,
                    const std::function<engine::Sprite(int)>& sprite) {
    constexpr int kCols = 8;
    constexpr float kPitchX = 17.0f;
    constexpr float kPitchY = 32.0f;
    // k sets the place and indices[k] picks the sprite and label, so a list with gaps in its
    // indices still fills the grid without holes.
    for (size_t k = 0; k < indices.size(); ++k) {
        const float x = ColumnX(static_cast<int>(k % kCols), kCols, kPitchX);
        const float y = kContentTop - 12.0f - static_cast<float>(k / kCols) * kPitchY;
        Builder::AddImage(page, "Cell", x, y, sprite(indices[k]));
        b.AddText(page, "Index", x, y - 13.0f, std::to_string(indices[k]));
    }
}

void BuildWeapons(Builder& b, Node* page) {
    std::vector<int> weapons;
    for (int i = 0; i < WeaponId::NUM; ++i) weapons.push_back(i);
    BuildSkinCells(b, page, weapons, UnitSpriteMaster::GetWeaponSprite);
}

void BuildArmours(Builder& b, Node* page) {
    std::vector<int> armours;
    for (int i = 0; i < ArmorId::NUM; ++i) armours.push_back(i);
    // These two looks are not reached by the loop over ArmorId, so they are appended by index;
    // this is why BuildSkinCells takes a list and not a range.
    armours.push_back(UnitSpriteMaster::ARMOR_USUAL_LOOK_INDEX);
    armours.push_back(UnitSpriteMaster::ARMOR_SPECIAL_LOOK_INDEX);
    BuildSkinCells(b, page, armours, UnitSpriteMaster::GetArmorSprite);
}

// Pages() steps through the skins by these same two constants, so changing one regroups the pages
// without skipping or repeating a skin.
constexpr int kKnightCols = 6;   // weapons per page
constexpr int kKnightRows = 12;  // armours per page

void BuildKnights(Builder& b, Node* page, int firstWeapon, int firstArmor) {
    constexpr float kPitchX = 20.0f;
    constexpr float kPitchY = 17.0f;
    // Six columns at pitch 20 run from -40 to 60, which leaves -60 free for the armour numbers.
    constexpr float kLeft = -40.0f;
    const float headerY = kContentTop - 2.0f;
    for (int c = 0; c < kKnightCols; ++c) {
        const int weapon = firstWeapon + c;
        // The last block of weapons may be narrower than the grid; stopping here leaves its
        // remaining columns empty. The rows and the inner loop below stop the same way.
        if (weapon >= WeaponId::NUM) break;
        b.AddText(page, "Weapon", kLeft + static_cast<float>(c) * kPitchX, headerY, std::to_string(weapon),
                  BitmapFont::FONT_8X9, BitmapFont::CENTER, kHeading);
    }
    for (int r = 0; r < kKnightRows; ++r) {
        const int armor = firstArmor + r;
        if (armor >= ArmorId::NUM) break;
        const float y = headerY - 14.0f - static_cast<float>(r) * kPitchY;
        b.AddText(page, "Armour", -60.0f, y, std::to_string(armor), BitmapFont::FONT_8X9, BitmapFont::CENTER, kHeading);
        for (int c = 0; c < kKnightCols; ++c) {
            const int weapon = firstWeapon + c;
            if (weapon >= WeaponId::NUM) break;
            // The hero's layers: the armour is the body, the weapon cell is drawn over it.
            Node* knight = page->CreateChild("Knight");
            // The parent carries the position and both layers sit at its origin, so armour and
            // weapon stay aligned and the order of creation sets which is on top.
            knight->SetLocalPosition(kLeft + static_cast<float>(c) * kPitchX, y);
            Builder::AddImage(knight, "Armour", 0, 0, UnitSpriteMaster::GetArmorSprite(armor));
            Builder::AddImage(knight, "Weapon", 0, 0, UnitSpriteMaster::GetWeaponSprite(weapon));
        }
    }
}

// Keeps the build step as a function to call later, so the titles can be listed without creating
// nodes.
struct PageSpec {
    std::string title;
    std::function<void(Builder&, Node*)> build;
};

// The order here is the order in which pages are turned. The list is made anew on each call, and
// the build functions do not run here.
std::vector<PageSpec> Pages() {
    std::vector<PageSpec> pages;
    pages.push_back({"MONSTER POSES", BuildMonsterPoses});
    pages.push_back({"MONSTER CELLS 0-59", [](Builder& b, Node* p) {
                         BuildCells(b, p, 0, 59, UnitSpriteMaster::GetMonsterSprite, 10, 14.0f, 22.0f,
                                    kContentTop - 8.0f, 11.0f);
                     }});
    pages.push_back({"MONSTER CELLS FROM 60", [](Builder& b, Node* p) {
                         // One less than the array size because BuildCells includes its last
                         // index: 75 sprites give 74. The lower bound of 60 keeps the range from
                         // being empty.
                         const int last = std::max(60, static_cast<int>(UnitSpriteMaster::GetMonsterSpriteArray().size()) - 1);
                         BuildCells(b, p, 60, last, UnitSpriteMaster::GetMonsterSprite, 10, 14.0f, 22.0f,
                                    kContentTop - 8.0f, 11.0f);
                     }});
    pages.push_back({"FONT 8X9", [](Builder& b, Node* p) { BuildFont(b, p, BitmapFont::FONT_8X9, 8, 9); }});
    pages.push_back({"FONT 9X9", [](Builder& b, Node* p) { BuildFont(b, p, BitmapFont::FONT_9X9, 9, 9); }});
    pages.push_back({"FONT 10X12", [](Builder& b, Node* p) { BuildFont(b, p, BitmapFont::FONT_10X12, 10, 12); }});
    pages.push_back({"INPUT PATTERNS", BuildPatterns});
    // The ranges in this title and the next are plain text and do not follow the NUM constants, so
    // they need changing by hand when skins are added.
    pages.push_back({"WEAPONS 0-36", BuildWeapons});
    pages.push_back({"ARMOURS 0-36 62 63", BuildArmours});
    // Starts at 1, so skin 0 has no knight page. For one block of armours all weapon blocks come
    // first, then the next armours follow.
    for (int a = 1; a < ArmorId::NUM; a += kKnightRows) {
        for (int w = 1; w < WeaponId::NUM; w += kKnightCols) {
            // The block's last index, cut off at the final skin: w = 1 gives min(7, NUM) - 1,
            // which is 6 when there are at least 7 weapons.
            const int lastW = std::min(w + kKnightCols, static_cast<int>(WeaponId::NUM)) - 1;
            const int lastA = std::min(a + kKnightRows, static_cast<int>(ArmorId::NUM)) - 1;
            char title[48];
            std::snprintf(title, sizeof title, "KNIGHTS W%d-%d A%d-%d", w, lastW, a, lastA);
            // w and a are captured by value because the loops are over by the time Build calls
            // this; the title buffer is copied into the string here.
            pages.push_back({title, [w, a](Builder& b, Node* p) { BuildKnights(b, p, w, a); }});
        }
    }
    pages.push_back({"MONSTER TURNS", BuildMonsterTurns});
    pages.push_back({"TOWER", BuildTower});
    return pages;
}

} // namespace

// Poses lie in consecutive cells from the kind's base picture, so a kind with base 10 and 3 poses
// would give 10, 11, 12. The result is never empty, since PoseCount is at least 1.
std::vector<int> GalleryScene::MonsterPoseCells(MonsterId::ID id) {
    std::vector<int> cells;
    const int base = MonsterId::GetBasePicIndex(id);
    for (int pose = 0; pose < PoseCount(id); ++pose) cells.push_back(base + pose);
    return cells;
}

// Reads the same list that Build uses, so titles and built pages match in number and order; no
// scene tree is needed.
std::vector<std::string> GalleryScene::PageTitles() {
    std::vector<std::string> titles;
    for (const PageSpec& p : Pages()) titles.push_back(p.title);
    return titles;
}

// Hands over the address of Build; the registration itself creates no nodes.
void GalleryScene::Register() { engine::Scenes::Register(NAME, &GalleryScene::Build); }

void GalleryScene::Build(engine::SceneTree& tree) {
    Builder b(tree);
    Node* canvas = tree.CreateNode("Canvas");
    Builder::AddRect(canvas, "Background", 0, 0, 144, 400, kBackground);

    Node* content = tree.CreateNode("Pages", canvas);
    // Tied to the top edge, so page positions are negative offsets down from it, as kContentTop
    // expects.
    content->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Top);
    auto* book = content->AddComponent<GalleryBook>();
    for (PageSpec& spec : Pages()) {
        Node* page = content->CreateChild("Page");
        spec.build(b, page);
        // Called after the page is filled, so the page's nodes are created while it is active;
        // AddPage then hides it unless it is the first.
        book->AddPage(page, spec.title);
    }

    // Above the pages, so that a tall page never covers the buttons.
    Node* top = tree.CreateNode("Top", canvas);
    top->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Top);
    // Placed by its centre: at y -12 with height 24 it covers 0 to -24, flush with the top edge.
    Builder::AddRect(top, "Bar", 0, -kTopBarHeight / 2.0f, 144, kTopBarHeight, kBar);
    BitmapFont* title = b.AddText(top, "Title", 0, -8, "", BitmapFont::FONT_8X9, BitmapFont::CENTER, Color::White());
    BitmapFont* number = b.AddText(top, "Number", 0, -17, "", BitmapFont::FONT_8X9, BitmapFont::CENTER, kGuide);
    book->SetCaption(title, number);

    const struct {
        const char* name;
        float x;
        const char* glyph;
        // A pointer to the member function lets one loop wire both buttons, which differ only in
        // name, side, arrow and direction.
        void (GalleryBook::*turn)();
    } buttons[] = {{"Prev", -58.0f, "<", &GalleryBook::Prev}, {"Next", 58.0f, ">", &GalleryBook::Next}};
    for (const auto& spec : buttons) {
        Image* img = Builder::AddImage(top, spec.name, spec.x, -12.0f, engine::Resources::LoadSprite(kButtonSheet, 0));
        // AddImage switched this off; the button needs it to receive clicks.
        img->SetRaycastTarget(true);
        auto* button = img->GetNode()->AddComponent<engine::Button>();
        // Copies the method pointer and the book pointer, because the click comes long after this
        // local table is gone.
        button->SetOnClick([book, turn = spec.turn] { (book->*turn)(); });
        // A child of the button, so it stays centred on it; its glyphs come from the template that
        // ignores raycasts and leave the click to the button.
        b.AddText(img->GetNode(), "Arrow", 0, 0, spec.glyph, BitmapFont::FONT_9X9, BitmapFont::CENTER, Color::White());
    }
}
