// The sprite catalogues: lazy loading by path, the fallback to sprite 0, missing sheets, and the
// switch of armour 1's look.
#include <functional>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"
#include "text/OtherSpriteMaster.h"
#include "text/UnitSpriteMaster.h"

namespace {

// One catalogue as a row of data. Its static functions are held as std::function, so the same
// loops can run over all seven catalogues.
struct Catalogue {
    const char* name;
    const char* path;
    size_t minimumCells;  // what the game indexes
    // Loads the sheet if that has not happened yet and tells whether there are sprites to use.
    std::function<bool()> check;
    std::function<const std::vector<engine::Sprite>&()> array;
    // Looks up a single sprite; an index outside the sheet gives sprite 0, and without a sheet the
    // result is empty.
    std::function<engine::Sprite(int)> one;
};

// Holds just paths and functions, so building the list loads nothing. The check for sheets loaded
// too early depends on that.
std::vector<Catalogue> Catalogues() {
    return {
        {"font 8x9", OtherSpriteMaster::FONT_8X9_PATH, 160, OtherSpriteMaster::CheckFont8x9SpriteArray,
         OtherSpriteMaster::GetFont8x9SpriteArray, OtherSpriteMaster::GetFont8x9Sprite},
        {"font 9x9", OtherSpriteMaster::FONT_9X9_PATH, 160, OtherSpriteMaster::CheckFont9x9SpriteArray,
         OtherSpriteMaster::GetFont9x9SpriteArray, OtherSpriteMaster::GetFont9x9Sprite},
        {"font 10x12", OtherSpriteMaster::FONT_10X12_PATH, 160, OtherSpriteMaster::CheckFont10x12SpriteArray,
         OtherSpriteMaster::GetFont10x12SpriteArray, OtherSpriteMaster::GetFont10x12Sprite},
        {"input patterns", OtherSpriteMaster::INPUT_PATTERN_PATH, 18,
         OtherSpriteMaster::CheckInputPatternSpriteArray, OtherSpriteMaster::GetInputPatternSpriteArray,
         OtherSpriteMaster::GetInputPatternSprite},
        {"monsters", UnitSpriteMaster::MONSTER_PATH, 119, UnitSpriteMaster::CheckMonsterSpriteArray,
         UnitSpriteMaster::GetMonsterSpriteArray, UnitSpriteMaster::GetMonsterSprite},
        {"weapons", UnitSpriteMaster::WEAPON_PATH, 37, UnitSpriteMaster::CheckWeaponSpriteArray,
         UnitSpriteMaster::GetWeaponSpriteArray, UnitSpriteMaster::GetWeaponSprite},
        {"armours", UnitSpriteMaster::ARMOR_PATH, 64, UnitSpriteMaster::CheckArmorSpriteArray,
         UnitSpriteMaster::GetArmorSpriteArray, UnitSpriteMaster::GetArmorSprite},
    };
}

using SpriteMasterTest = TextFixture;

} // namespace

TEST_F(SpriteMasterTest, EveryCatalogueLoadsItsSheetInTheSheetsOrder) {
    for (const Catalogue& c : Catalogues()) {
        SCOPED_TRACE(c.name);
        // Has to come before check(), which loads the sheet as a side effect.
        EXPECT_EQ(engine::Resources::Find(c.path), nullptr) << "loaded before first use";
        ASSERT_TRUE(c.check());
        const auto& sprites = c.array();
        // The engine's own sheet for the same path, as the reference for the order of the cells.
        const auto& sheet = engine::Resources::LoadSprites(c.path);
        ASSERT_GE(sprites.size(), c.minimumCells);
        // Stops here on a difference in size, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(sprites.size(), sheet.size());
        for (size_t i = 0; i < sheet.size(); ++i) EXPECT_EQ(sprites[i], sheet[i]) << i;
        EXPECT_EQ(c.one(1), sheet[1]);
        // The last valid index must still be a real lookup; one further on, the fallback to sprite
        // 0 begins.
        EXPECT_EQ(c.one(static_cast<int>(sheet.size()) - 1), sheet.back());
    }
}

TEST_F(SpriteMasterTest, IndexOutsideTheSheetGivesSpriteZero) {
    for (const Catalogue& c : Catalogues()) {
        SCOPED_TRACE(c.name);
        const int size = static_cast<int>(c.array().size());
        const engine::Sprite zero = c.one(0);
        ASSERT_TRUE(zero);
        ASSERT_NE(c.one(1), zero);  // so that the fallbacks below can be told from a real lookup
        // size is the first index past the end, where an off-by-one would show. The negative
        // values catch a check that looks at the upper bound alone.
        for (int index : {-1, -1000, size, size + 1, 1 << 30}) EXPECT_EQ(c.one(index), zero) << index;
    }
}

TEST_F(SpriteMasterTest, MissingSheetGivesNoSpritesUntilItCanBeLoaded) {
    // Replaces the resources that SetUp put in place with a folder that has no sheets.
    UseResources("/nonexistent/cindermount-resources");
    for (const Catalogue& c : Catalogues()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.check());
        EXPECT_TRUE(c.array().empty());
        // The fallback itself needs a sprite 0, so without a sheet even index 0 gives an empty
        // sprite.
        EXPECT_FALSE(c.one(0));
        EXPECT_FALSE(c.one(-1));
        EXPECT_FALSE(c.one(5));
    }
    // Armour 1's look cannot be switched without a sheet, and that is no fault.
    UnitSpriteMaster::SetBrambelVisual(true);
    EXPECT_FALSE(UnitSpriteMaster::GetArmorSprite(1));

    // The engine keeps a failed load; once the resources are there again the catalogue loads.
    UseResources(CM_RESOURCE_DIR);
    // Passes only if the catalogue tries again after its earlier failure instead of holding on to
    // the empty result.
    EXPECT_TRUE(UnitSpriteMaster::CheckMonsterSpriteArray());
}

TEST_F(SpriteMasterTest, BrambelVisualSwitchesArmourOneBothWays) {
    // These three are taken from the engine and not from the catalogue, so the catalogue is still
    // unloaded at the first switch below.
    const engine::Sprite usual = engine::Resources::LoadSprite(UnitSpriteMaster::ARMOR_PATH, 62);
    const engine::Sprite special = engine::Resources::LoadSprite(UnitSpriteMaster::ARMOR_PATH, 63);
    const engine::Sprite sheetOne = engine::Resources::LoadSprite(UnitSpriteMaster::ARMOR_PATH, 1);
    ASSERT_TRUE(usual);
    // If the two looks were equal, the switch could not be seen.
    ASSERT_NE(usual, special);

    // Loads the sheet itself when nothing did before.
    UnitSpriteMaster::SetBrambelVisual(true);
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(1), special);
    EXPECT_EQ(UnitSpriteMaster::GetArmorSpriteArray()[1], special);

    // Switching off puts the look of cell 62 into entry 1; it does not bring back cell 1 of the
    // sheet.
    UnitSpriteMaster::SetBrambelVisual(false);
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(1), usual);
    // Called twice in a row on purpose: setting the look again must change nothing, whereas
    // swapping two entries would undo the first call.
    UnitSpriteMaster::SetBrambelVisual(true);
    UnitSpriteMaster::SetBrambelVisual(true);
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(1), special);
    UnitSpriteMaster::SetBrambelVisual(false);
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(1), usual);

    // Only entry 1 changes, and the engine's own sheet is left alone.
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(62), usual);
    // Entries 62 and 63 keep their sprites, so a look is copied into entry 1 and not exchanged
    // with it.
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(63), special);
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(2), engine::Resources::LoadSprite(UnitSpriteMaster::ARMOR_PATH, 2));
    EXPECT_EQ(engine::Resources::LoadSprite(UnitSpriteMaster::ARMOR_PATH, 1), sheetOne);
}

TEST_F(SpriteMasterTest, BrambelVisualLeavesAShortArmourSheetAlone) {
    // A sheet of 8 cells: the looks at 62 and 63 are missing.
    UseResources(CM_RESOURCE_DIR);
    // 128 by 16 pixels at four bytes each make 8192 bytes, and the sheet is cut into 8 cells. It
    // has to be registered before the first lookup, because the catalogue fills itself from the
    // sheet on first use.
    engine::Resources::AddTexture(UnitSpriteMaster::ARMOR_PATH,
                                  engine::Texture::FromPixels(16 * 8, 16, std::vector<std::uint8_t>(16 * 8 * 16 * 4)));
    const engine::Sprite one = UnitSpriteMaster::GetArmorSprite(1);
    ASSERT_EQ(UnitSpriteMaster::GetArmorSpriteArray().size(), 8u);
    UnitSpriteMaster::SetBrambelVisual(true);
    // With eight entries there is no 62 or 63 to copy from, so the switch leaves entry 1 as it
    // was.
    EXPECT_EQ(UnitSpriteMaster::GetArmorSprite(1), one);
}
