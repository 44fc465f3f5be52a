/*
 * Names the shop items and derives each price from what the player's record already holds, so
 * prices rise with every purchase without separate price state.
 */
#include "data/ShopItemId.h"

#include "data/SystemSaveData.h"

std::string ShopItemId::GetName(ID id, bool eng)
{
    switch (id) {
    case WEAPON_SKIN: return eng ? "+ WEAPON SKIN" : "武器スキン追加";
    case ARMOR_SKIN: return eng ? "+ ARMOR SKIN" : "防具スキン追加";
    case MAGMA_GUARD: return eng ? "+ MAGMA GUARD" : "マグマガード追加";
    case AD_GUARD: return eng ? "+ ADS GUARD" : "広告ガード追加";
    case BGM_PLUS: return eng ? "+ BGM" : "ＢＧＭ追加";
    default: return "???";
    }
}

int ShopItemId::CalcPrice(ID id, SystemSaveData& ssd)
{
    switch (id) {
    case WEAPON_SKIN: {
        const int c = ssd.CalcHasWeaponNum();
        // Owning 4 skins makes the next one cost 25 * 4 = 100.
        return c >= WeaponId::GetWeaponNum() ? 0 : 25 * c;
    }
    case ARMOR_SKIN: {
        const int c = ssd.CalcHasArmorNum();
        return c >= ArmorId::GetArmorNum() ? 0 : 25 * c;
    }
    case MAGMA_GUARD: {
        const int c = ssd.mMagmaGuardNum;
        // The first guard costs 200, the tenth 2000.
        return c >= SystemSaveData::MAX_MAGMA_GUARD_NUM ? 0 : 200 * (c + 1);
    }
    case AD_GUARD: {
        const int c = ssd.mAdGuardNum;
        // 500, then 1000.
        return c >= SystemSaveData::MAX_AD_GUARD_NUM ? 0 : 500 * (c + 1);
    }
    case BGM_PLUS: {
        const int c = ssd.mBgmPlusNum;
        // 500, 750 and 1000 for the three tracks.
        return c >= MAX_BGM_PLUS_NUM ? 0 : 500 + 250 * c;
    }
    default:
        return 0;
    }
}
