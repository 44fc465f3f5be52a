#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "text/SpriteArray.h"

// The monster, weapon and armour sheets, each loaded on first use and kept for the process, with
// the same three operations per sheet as OtherSpriteMaster (an index outside the sheet gives
// sprite 0; a sheet that cannot be loaded gives the null sprite).
class UnitSpriteMaster {
public:
    static constexpr const char* MONSTER_PATH = "Sprites/Unit/monster13x13";
    static constexpr const char* WEAPON_PATH = "Sprites/Unit/weapon16x16";
    static constexpr const char* ARMOR_PATH = "Sprites/Unit/armor16x16";
    // The two looks of armour 1 at the end of the armour sheet.
    static constexpr int ARMOR_USUAL_LOOK_INDEX = 62;
    static constexpr int ARMOR_SPECIAL_LOOK_INDEX = 63;

    // Indexed by MonsterId::GetBasePicIndex + pose.
    static bool CheckMonsterSpriteArray();
    static const std::vector<engine::Sprite>& GetMonsterSpriteArray();
    static engine::Sprite GetMonsterSprite(int index);

    // Indexed by WeaponId::ID.
    static bool CheckWeaponSpriteArray();
    static const std::vector<engine::Sprite>& GetWeaponSpriteArray();
    static engine::Sprite GetWeaponSprite(int index);

    // Indexed by ArmorId::ID.
    static bool CheckArmorSpriteArray();
    static const std::vector<engine::Sprite>& GetArmorSpriteArray();
    static engine::Sprite GetArmorSprite(int index);

    // Armour 1 shows the special look (true) or the usual one (false) for every later user,
    // until the next call. Does nothing when the sheet is missing or too short.
    static void SetBrambelVisual(bool flg);

    // Forgets every loaded array (tests that clear the engine's resources).
    static void ResetForTesting();

private:
    static SpriteArray msMonsterSpriteArray;
    static SpriteArray msWeaponSpriteArray;
    static SpriteArray msArmorSpriteArray;
};
