/*
 * Forwards each call to one of three static SpriteArray objects, which load their sheet on first
 * access. The armour sheet is also edited in memory: SetBrambelVisual overwrites entry 1, and
 * later armour lookups read the changed entry. That edit lasts until the next switch or until the
 * array is reset and loaded again.
 */
#include "text/UnitSpriteMaster.h"

#include "engine/core/Log.h"

SpriteArray UnitSpriteMaster::msMonsterSpriteArray{MONSTER_PATH};
SpriteArray UnitSpriteMaster::msWeaponSpriteArray{WEAPON_PATH};
SpriteArray UnitSpriteMaster::msArmorSpriteArray{ARMOR_PATH};

bool UnitSpriteMaster::CheckMonsterSpriteArray() { return msMonsterSpriteArray.Check(); }
const std::vector<engine::Sprite>& UnitSpriteMaster::GetMonsterSpriteArray() { return msMonsterSpriteArray.Get(); }
engine::Sprite UnitSpriteMaster::GetMonsterSprite(int index) { return msMonsterSpriteArray.GetOne(index); }

bool UnitSpriteMaster::CheckWeaponSpriteArray() { return msWeaponSpriteArray.Check(); }
const std::vector<engine::Sprite>& UnitSpriteMaster::GetWeaponSpriteArray() { return msWeaponSpriteArray.Get(); }
engine::Sprite UnitSpriteMaster::GetWeaponSprite(int index) { return msWeaponSpriteArray.GetOne(index); }

bool UnitSpriteMaster::CheckArmorSpriteArray() { return msArmorSpriteArray.Check(); }
const std::vector<engine::Sprite>& UnitSpriteMaster::GetArmorSpriteArray() { return msArmorSpriteArray.Get(); }
engine::Sprite UnitSpriteMaster::GetArmorSprite(int index) { return msArmorSpriteArray.GetOne(index); }

void UnitSpriteMaster::SetBrambelVisual(bool flg) {
    // Get loads the sheet if needed and gives a mutable reference, so the change below lands in
    // the shared cache.
    std::vector<engine::Sprite>& armors = msArmorSpriteArray.Get();
    const size_t look = static_cast<size_t>(flg ? ARMOR_SPECIAL_LOOK_INDEX : ARMOR_USUAL_LOOK_INDEX);
    // Only the wanted look is checked; as both looks lie beyond index 1, this also proves that
    // entry 1 exists.
    if (look >= armors.size()) {
        // A short sheet would otherwise read past its end; armour 1 keeps its picture.
        engine::Log::Write("UnitSpriteMaster: armour sheet has " + std::to_string(armors.size()) +
                           " sprites, too few for the looks of armour 1");
        return;
    }
    // Entries 62 and 63 are only read, so the looks can be switched back and forth without
    // reloading.
    armors[1] = armors[look];
}

// Also undoes SetBrambelVisual, as the next access loads the sheet afresh.
void UnitSpriteMaster::ResetForTesting() {
    msMonsterSpriteArray.Reset();
    msWeaponSpriteArray.Reset();
    msArmorSpriteArray.Reset();
}
