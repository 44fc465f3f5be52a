/*
 * Checks the fixed tables behind skins and shop items: their names in two languages, the monsters
 * tied to each skin, the random draws and the shop prices. The lookups take nothing but an id,
 * while prices also depend on a player record, which the helpers build fresh and fill with owned
 * skins. Ids just outside the tables are tried as well, since they must give a placeholder, no
 * monster or a price of 0. The tests share no record and can run in any order.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/ArmorId.h"
#include "data/ShopItemId.h"
#include "data/SystemSaveData.h"
#include "data/WeaponId.h"

namespace {

// A new player already owns the first weapon and the first armor. That is why a price of 25 for
// one owned skin holds without buying anything.
SystemSaveData NewPlayer()
{
    SystemSaveData ssd;
    ssd.InitSystemSaveData();
    return ssd;
}

// Unlocks ids 1 to count. Id 1 is owned from the start, so setting it again changes nothing and
// count is the total owned, as long as the record is new.
void OwnWeapons(SystemSaveData& ssd, int count)
{
    for (int id = 1; id <= count; ++id) {
        ssd.SetWeaponUnlockFlg(static_cast<WeaponId::ID>(id), true);
    }
}

void OwnArmors(SystemSaveData& ssd, int count)
{
    for (int id = 1; id <= count; ++id) {
        ssd.SetArmorUnlockFlg(static_cast<ArmorId::ID>(id), true);
    }
}

TEST(ItemCatalogueTest, SkinNamesInBothLanguages)
{
    struct Case {
        int id;
        const char* weaponEng;
        const char* weaponJpn;
        const char* armorEng;
        const char* armorJpn;
    };
    // One id is looked up in both tables, though the two skins have nothing else in common. Id 0
    // is a valid "none" and shows a dash, while 37 and -1 lie outside the table and show question
    // marks.
    const Case cases[] = {
        {0, "-", "ー", "-", "ー"},
        {1, "BRONZE SWORD", "ブロンズソード", "BRONZE ARMOR", "ブロンズアーマー"},
        {5, "KITCHEN KNIFE", "包丁", "IDOL DRESS", "アイドルドレス"},
        {18, "FROZEN FISH", "冷凍サンマ", "TREASURE HAT", "探検服"},
        {20, "PICO HAMMER", "ピコピコハンマー", "FENG SHUI ROBE", "風水ローブ"},
        {24, "HOLY ROD", "ホーリーロッド", "LEAF PANTS", "葉っぱ"},
        {31, "EYE BALL", "目玉", "CHONMAGE", "チョンマゲ"},
        {34, "LONGINUS", "ロンギヌフの槍", "GHOST ROBE", "白装束"},
        {36, "DUCK", "アヒルさん", "BUNNY DRESS", "うさ耳バンド"},
        {37, "???", "???", "???", "???"},
        {-1, "???", "???", "???", "???"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(WeaponId::GetName(static_cast<WeaponId::ID>(c.id), true), c.weaponEng);
        EXPECT_EQ(WeaponId::GetName(static_cast<WeaponId::ID>(c.id), false), c.weaponJpn);
        EXPECT_EQ(ArmorId::GetName(static_cast<ArmorId::ID>(c.id), true), c.armorEng);
        EXPECT_EQ(ArmorId::GetName(static_cast<ArmorId::ID>(c.id), false), c.armorJpn);
    }
    // Every skin has a name of its own in both languages.
    for (int id = 1; id <= 36; ++id) {
        EXPECT_NE(WeaponId::GetName(static_cast<WeaponId::ID>(id), true), "???");
        EXPECT_NE(ArmorId::GetName(static_cast<ArmorId::ID>(id), false), "???");
    }
}

TEST(ItemCatalogueTest, SkinMonsters)
{
    struct Case {
        int id;
        MonsterId::ID hate;
        MonsterId::ID favourite;
    };
    // Ids 37 and 1000 are past the last skin and give ZERO, the same answer as for no skin at all.
    const Case cases[] = {
        {0, MonsterId::ZERO, MonsterId::ZERO},
        {1, MonsterId::SLIME, MonsterId::SLIME},
        {3, MonsterId::NEEDLE_UP, MonsterId::MANEATER},
        {10, MonsterId::COPTER, MonsterId::NEEDLE_DOWN},
        {23, MonsterId::MANEATER, MonsterId::JELLY},
        {36, MonsterId::BAT, MonsterId::MUSH},
        {37, MonsterId::ZERO, MonsterId::ZERO},
        {1000, MonsterId::ZERO, MonsterId::ZERO},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeaponId::GetHateMonster(static_cast<WeaponId::ID>(c.id)), c.hate) << c.id;
        EXPECT_EQ(ArmorId::GetFavoriteMonster(static_cast<ArmorId::ID>(c.id)), c.favourite) << c.id;
    }
    // Skins only name real monsters that the floor builder can place.
    for (int id = 1; id <= 36; ++id) {
        const auto hate = WeaponId::GetHateMonster(static_cast<WeaponId::ID>(id));
        const auto fav = ArmorId::GetFavoriteMonster(static_cast<ArmorId::ID>(id));
        // The bounds compare enum values, so they depend on the order of MonsterId. PLANT is ruled
        // out separately below.
        EXPECT_GE(hate, MonsterId::NEEDLE_UP);
        EXPECT_LE(hate, MonsterId::COPTER);
        EXPECT_GE(fav, MonsterId::NEEDLE_UP);
        EXPECT_LE(fav, MonsterId::COPTER);
        EXPECT_NE(hate, MonsterId::PLANT);
        EXPECT_NE(fav, MonsterId::PLANT);
    }
    // The loops above stop at 36, so this check fails when skins are added and the loops need to
    // grow with them.
    EXPECT_EQ(WeaponId::GetWeaponNum(), 36);
    EXPECT_EQ(ArmorId::GetArmorNum(), 36);
}

TEST(ItemCatalogueTest, RandomSkinsCoverOneToThirtySix)
{
    std::set<int> weapons;
    std::set<int> armors;
    // With even draws, the chance of missing a given id in 3000 tries is (35/36)^3000, about 2 in
    // 10^37, so the test does not fail by bad luck.
    for (int i = 0; i < 3000; ++i) {
        weapons.insert(WeaponId::GetRandomWeapon());
        armors.insert(ArmorId::GetRandomArmor());
    }
    // 36 different values with a smallest of 1 and a largest of 36 can only be the full range, so
    // 0 is never drawn.
    EXPECT_EQ(weapons.size(), 36u);
    EXPECT_EQ(*weapons.begin(), 1);
    EXPECT_EQ(*weapons.rbegin(), 36);
    EXPECT_EQ(armors.size(), 36u);
    EXPECT_EQ(*armors.begin(), 1);
    EXPECT_EQ(*armors.rbegin(), 36);
}

TEST(ItemCatalogueTest, ShopItemNames)
{
    struct Case {
        ShopItemId::ID id;
        const char* eng;
        const char* jpn;
    };
    // ZERO and NUM mark the two ends of the enum and are not goods, so they have no name in either
    // language.
    const Case cases[] = {
        {ShopItemId::ZERO, "???", "???"},
        {ShopItemId::WEAPON_SKIN, "+ WEAPON SKIN", "武器スキン追加"},
        {ShopItemId::ARMOR_SKIN, "+ ARMOR SKIN", "防具スキン追加"},
        {ShopItemId::MAGMA_GUARD, "+ MAGMA GUARD", "マグマガード追加"},
        {ShopItemId::AD_GUARD, "+ ADS GUARD", "広告ガード追加"},
        {ShopItemId::BGM_PLUS, "+ BGM", "ＢＧＭ追加"},
        {ShopItemId::NUM, "???", "???"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShopItemId::GetName(c.id, true), c.eng);
        EXPECT_EQ(ShopItemId::GetName(c.id, false), c.jpn);
    }
}

TEST(ItemCatalogueTest, PricesFollowWhatThePlayerOwns)
{
    struct Case {
        ShopItemId::ID item;
        int count;  // skins owned, or guards / tracks bought
        int price;
    };
    // Skins cost 25 times the number owned, so 35 owned gives 875. Guards cost a base price times
    // one more than were bought: 200 * (9 + 1) = 2000 for magma and 500 * (1 + 1) = 1000 for ads.
    // Music starts at 500 and rises by 250. A price of 0 means nothing is left to buy, as with 36
    // skins or 10 magma guards.
    const Case cases[] = {
        {ShopItemId::WEAPON_SKIN, 1, 25},   {ShopItemId::WEAPON_SKIN, 2, 50},
        {ShopItemId::WEAPON_SKIN, 35, 875}, {ShopItemId::WEAPON_SKIN, 36, 0},
        {ShopItemId::ARMOR_SKIN, 1, 25},    {ShopItemId::ARMOR_SKIN, 35, 875},
        {ShopItemId::ARMOR_SKIN, 36, 0},
        {ShopItemId::MAGMA_GUARD, 0, 200},  {ShopItemId::MAGMA_GUARD, 1, 400},
        {ShopItemId::MAGMA_GUARD, 9, 2000}, {ShopItemId::MAGMA_GUARD, 10, 0},
        {ShopItemId::AD_GUARD, 0, 500},     {ShopItemId::AD_GUARD, 1, 1000},
        {ShopItemId::AD_GUARD, 2, 0},
        {ShopItemId::BGM_PLUS, 0, 500},     {ShopItemId::BGM_PLUS, 1, 750},
        {ShopItemId::BGM_PLUS, 2, 1000},    {ShopItemId::BGM_PLUS, 3, 0},
        {ShopItemId::ZERO, 0, 0},           {ShopItemId::NUM, 0, 0},
    };
    for (const auto& c : cases) {
        // A new record for each row, so that skins and counters from one row do not raise the
        // price in the next.
        SystemSaveData ssd = NewPlayer();
        switch (c.item) {
        case ShopItemId::WEAPON_SKIN: OwnWeapons(ssd, c.count); break;
        case ShopItemId::ARMOR_SKIN: OwnArmors(ssd, c.count); break;
        case ShopItemId::MAGMA_GUARD: ssd.mMagmaGuardNum = c.count; break;
        case ShopItemId::AD_GUARD: ssd.mAdGuardNum = c.count; break;
        case ShopItemId::BGM_PLUS: ssd.mBgmPlusNum = c.count; break;
        // ZERO and NUM have nothing to own, so the record stays as it is.
        default: break;
        }
        EXPECT_EQ(ShopItemId::CalcPrice(c.item, ssd), c.price) << c.item << " with " << c.count;
    }

    // Skins are counted by the flags, not by id order: 2 owned anywhere costs 50.
    SystemSaveData scattered = NewPlayer();
    // DUCK is id 36, far from the starting weapon. Two owned weapons give 2 * 25 = 50, while the
    // armor price stays at 25 because each kind is counted by itself.
    scattered.SetWeaponUnlockFlg(WeaponId::DUCK, true);
    EXPECT_EQ(ShopItemId::CalcPrice(ShopItemId::WEAPON_SKIN, scattered), 50);
    EXPECT_EQ(ShopItemId::CalcPrice(ShopItemId::ARMOR_SKIN, scattered), 25);
}

} // namespace
