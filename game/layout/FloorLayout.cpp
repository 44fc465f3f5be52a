#include "layout/FloorLayout.h"

#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "text/BitmapFont.h"
#include "text/UnitSpriteMaster.h"
#include "layout/TiledImage.h"
#include "world/Floor.h"
#include "world/FloorManager.h"
#include "world/GameConst.h"
#include "world/MagmaAnimation.h"
#include "world/StageManager.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

namespace {

constexpr const char* BLOCK_PATH = "Sprites/Stage/block12x12";
constexpr const char* ICON_PATH = "Sprites/Ui/icon12x12";
constexpr int CELL_STONE = 0;
constexpr int CELL_STONE_CRACKED = 1;
constexpr int CELL_STONE_MOSSY = 2;
constexpr int CELL_FAR_STEP = 3;
constexpr int CELL_GUARD = 4;
constexpr int CELL_GUARD_TOP = 5;
constexpr int CELL_BRICK = 6;
constexpr int CELL_BRICK_SHADOW = 7;
constexpr int ICON_GHOST = 4;
constexpr float MONSTER_SIZE = 13.0f;
constexpr float HERO_SIZE = 16.0f;
constexpr float ROOM_Y = 6.0f;    // middle of a floor's room
constexpr float STONE_Y = -6.0f;  // middle of a floor's stone

engine::Image* AddImage(engine::Node* parent, const char* name, engine::Sprite sprite, float x, float y) {
    engine::Node* node = parent->CreateChild(name);
    node->SetLocalPosition(x, y);
    auto* image = node->AddComponent<engine::Image>(sprite);
    image->SetRaycastTarget(false);
    return image;
}

// A row of cells that repeats instead of stretching (guards, magma).
engine::Image* AddRow(engine::Node* parent, const char* name, const char* sheet, int cell, float x, float y) {
    engine::Node* node = parent->CreateChild(name);
    node->SetLocalPosition(x, y);
    auto* image = node->AddComponent<TiledImage>(engine::Resources::LoadSprite(sheet, cell));
    image->SetRaycastTarget(false);
    return image;
}

engine::Image* AddTile(engine::Node* parent, const char* name, int cell, float x, float y) {
    return AddImage(parent, name, engine::Resources::LoadSprite(BLOCK_PATH, cell), x, y);
}

BitmapFont* AddFont(engine::Node* parent, const char* name, engine::Node* glyph, BitmapFont::TYPE type,
                    BitmapFont::ALIGN align, float x, float y) {
    engine::Node* node = parent->CreateChild(name);
    node->SetLocalPosition(x, y);
    return node->AddComponent<BitmapFont>(glyph, type, std::string{}, align);
}

} // namespace

UnitMonster* FloorLayout::BuildMonster(engine::Node* parent, const char* name) {
    engine::Node* node = parent->CreateChild(name);
    auto* unit = node->AddComponent<UnitMonster>();
    unit->BODY_GROUP = node->CreateChild("BodyGroup");
    // Turns about the middle of the cell, so the needles stay in their step.
    unit->BODY_ROTATER = unit->BODY_GROUP->CreateChild("BodyRotater");
    unit->BODY_ROTATER->SetLocalPosition(0.0f, MONSTER_SIZE / 2.0f);
    engine::Node* feet = unit->BODY_ROTATER->CreateChild("Feet");
    feet->SetLocalPosition(0.0f, -MONSTER_SIZE / 2.0f);
    // Scales about the feet, so squashes keep the monster on the ground.
    unit->IMG_BODY = AddImage(feet, "Body", engine::Sprite{}, 0.0f, 0.0f);
    unit->IMG_BODY->SetSize(MONSTER_SIZE, MONSTER_SIZE);
    unit->IMG_BODY->SetPivot(engine::Vec2{0.5f, 0.0f});
    unit->InitMonster(MonsterId::ZERO);
    return unit;
}

UnitHero* FloorLayout::BuildHero(engine::Node* parent) {
    engine::Node* node = parent->CreateChild("Hero");
    auto* hero = node->AddComponent<UnitHero>();
    hero->BODY_GROUP = node->CreateChild("BodyGroup");
    hero->MOVE_GROUP = hero->BODY_GROUP->CreateChild("MoveGroup");
    // Falls turn about the middle of the body, so the fallen knight lies on the ground.
    hero->BODY_ROTATER = hero->MOVE_GROUP->CreateChild("BodyRotater");
    hero->BODY_ROTATER->SetLocalPosition(0.0f, HERO_SIZE / 2.0f);
    hero->ARMOR_OFFSET = hero->BODY_ROTATER->CreateChild("ArmorOffset");
    hero->ARMOR_OFFSET->SetLocalPosition(0.0f, -HERO_SIZE / 2.0f);
    hero->IMG_ARMOR = AddImage(hero->ARMOR_OFFSET, "Armor", engine::Sprite{}, 0.0f, 0.0f);
    hero->IMG_WEAPON = AddImage(hero->ARMOR_OFFSET, "Weapon", engine::Sprite{}, 0.0f, 0.0f);
    for (engine::Image* image : {hero->IMG_ARMOR, hero->IMG_WEAPON}) {
        image->SetSize(HERO_SIZE, HERO_SIZE);
        image->SetPivot(engine::Vec2{0.5f, 0.0f});
    }
    const SystemSaveData& save = Global::Instance().GetSystemSD();
    hero->SetWeaponSkin(save.mSkinWeaponId);
    hero->SetArmorSkin(save.mSkinArmorId);
    hero->InitObj();
    return hero;
}

Floor* FloorLayout::BuildFloor(engine::Node* parent) {
    engine::Node* node = parent->CreateChild("Floor");
    auto* floor = node->AddComponent<Floor>();
    const float block = GameConst::BLOCK_SIZE;

    // The shaft columns at both ends stay in shadow; the wall over the floor's ten steps is lit.
    engine::Node* back = node->CreateChild("Back");
    AddTile(back, "ShaftLeft", CELL_BRICK_SHADOW, -60.0f, ROOM_Y);
    AddTile(back, "ShaftRight", CELL_BRICK_SHADOW, 60.0f, ROOM_Y);
    floor->IMG_WALL = AddImage(node, "Wall", engine::Sprite{}, 6.0f, ROOM_Y);
    floor->IMG_WALL->SetColor(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    floor->IMG_WALL->SetSize(0.0f, 0.0f);
    for (int i = 0; i < Floor::STEP_NUM; ++i) {
        AddTile(floor->IMG_WALL->GetNode(), "Brick", CELL_BRICK, -54.0f + block * static_cast<float>(i), 0.0f);
    }
    engine::Node* stone = node->CreateChild("Stone");
    for (int i = 0; i < 11; ++i) {
        // A little variety that repeats with the floor, not with the ring.
        const int cell = i % 5 == 2 ? CELL_STONE_CRACKED : (i % 7 == 5 ? CELL_STONE_MOSSY : CELL_STONE);
        AddTile(stone, "Stone", cell, -60.0f + block * static_cast<float>(i), STONE_Y);
    }
    // The stair in the back wall at step 8 that the hero climbs to the next floor.
    floor->IMG_STEP = AddTile(node, "Step", CELL_FAR_STEP, 48.0f, ROOM_Y);

    // One hidden glyph that every bitmap-font row of the floor copies.
    engine::Node* glyph = node->CreateChild("GlyphTemplate");
    glyph->AddComponent<engine::Image>()->SetRaycastTarget(false);
    glyph->SetActive(false);
    // The 9x9 font advances 12, one step: each digit sits on its own step's stone.
    floor->BF_STEP_NUM = AddFont(node, "StepNum", glyph, BitmapFont::FONT_9X9, BitmapFont::CENTER, 0.0f, STONE_Y);
    floor->BF_STEP_NUM_9 = AddFont(node, "StepNum9", glyph, BitmapFont::FONT_9X9, BitmapFont::CENTER, 48.0f, ROOM_Y);

    floor->GUARD_GROUP = node->CreateChild("GuardGroup");
    floor->IMG_GUARD_BOTTOM = AddRow(floor->GUARD_GROUP, "GuardBottom", BLOCK_PATH, CELL_GUARD, -54.0f, ROOM_Y);
    floor->IMG_GUARD_BOTTOM->SetSize(block, block);
    floor->IMG_GUARD_TOP = AddTile(floor->GUARD_GROUP, "GuardTop", CELL_GUARD_TOP, 60.0f, ROOM_Y);

    engine::Node* monsters = node->CreateChild("Monsters");
    floor->LIST_MONSTER.push_back(BuildMonster(monsters, "Monster"));
    floor->COIN_MONSTER = BuildMonster(node, "Coin");

    // The floor labels read over the monsters (the title is spelled across the first floors). The
    // narrow font keeps a floor number inside the shaft column at the floor's starting end, where
    // the hero stands when it fades in.
    floor->BF_FLOOR_NUM_LEFT = AddFont(node, "FloorNumLeft", glyph, BitmapFont::FONT_8X9, BitmapFont::LEFT, -63.0f, ROOM_Y);
    floor->BF_FLOOR_NUM_RIGHT =
        AddFont(node, "FloorNumRight", glyph, BitmapFont::FONT_8X9, BitmapFont::RIGHT, 63.0f, ROOM_Y);
    floor->IMG_GHOST = AddImage(node, "Ghost", engine::Resources::LoadSprite(ICON_PATH, ICON_GHOST), 0.0f, ROOM_Y);
    floor->IMG_GHOST->SetOpacity(0.0f);

    // Magma over everything on the floor; the top image covers the surface's crust on a full floor.
    floor->MAGMA_GROUP = node->CreateChild("MagmaGroup");
    floor->MAGMA_BACK_GROUP = floor->MAGMA_GROUP->CreateChild("MagmaBack");
    floor->MAGMA_FRONT_GROUP = floor->MAGMA_GROUP->CreateChild("MagmaFront");
    auto* anim = node->AddComponent<MagmaAnimation>();
    auto buildSet = [&](const char* name, engine::Node* under, engine::Image*& bottom, engine::Image*& top) {
        engine::Node* group = under->CreateChild(name);
        bottom = AddRow(group, "MagmaBottom", MagmaAnimation::MAGMA_PATH, MagmaAnimation::SURFACE_CELL, -54.0f, 0.0f);
        bottom->SetSize(1.0f, 2.0f * block);
        // A full floor fills its shaft column too, so the lava below reads as one pool.
        top = AddRow(group, "MagmaTop", MagmaAnimation::MAGMA_PATH, MagmaAnimation::BODY_CELL, 0.0f, 0.0f);
        top->SetSize(block * 11.0f + 1.0f, 2.0f * block);
        anim->AddImage(bottom, MagmaAnimation::SURFACE_CELL);
        anim->AddImage(top, MagmaAnimation::BODY_CELL);
        return group;
    };
    floor->MAGMA_IMG_GROUP1 =
        buildSet("MagmaSet1", floor->MAGMA_FRONT_GROUP, floor->IMG_MAGMA1_BOTTOM, floor->IMG_MAGMA1_TOP);
    floor->MAGMA_IMG_GROUP2 =
        buildSet("MagmaSet2", floor->MAGMA_BACK_GROUP, floor->IMG_MAGMA2_BOTTOM, floor->IMG_MAGMA2_TOP);
    for (engine::Image* image : {floor->IMG_MAGMA1_BOTTOM, floor->IMG_MAGMA1_TOP, floor->IMG_MAGMA2_BOTTOM,
                                 floor->IMG_MAGMA2_TOP}) {
        image->GetNode()->SetActive(false);
    }
    floor->SetGuardVolume(0);
    return floor;
}

FloorLayout::Stage FloorLayout::BuildStage(engine::Node* parent) {
    Stage stage;
    stage.node = parent->CreateChild("Stage");
    stage.stageManager = stage.node->AddComponent<StageManager>();
    stage.floorsNode = stage.node->CreateChild("Floors");
    stage.floorManager = stage.floorsNode->AddComponent<FloorManager>();
    stage.floorManager->LIST_FLOOR.push_back(BuildFloor(stage.floorsNode));
    stage.hero = BuildHero(stage.node);
    return stage;
}
