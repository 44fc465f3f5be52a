#pragma once

#include <string>

class SystemSaveData;

// What the shop sells, and what the next unit of each costs.
class ShopItemId {
public:
    enum ID : int {
        ZERO = 0,
        WEAPON_SKIN = 1,
        ARMOR_SKIN = 2,
        MAGMA_GUARD = 3,
        AD_GUARD = 4,
        BGM_PLUS = 5,
        NUM = 6,
    };

    static constexpr int MAX_BGM_PLUS_NUM = 3;

    // English when eng is true, else Japanese; "???" for ZERO, NUM and anything outside.
    static std::string GetName(ID id, bool eng);
    // Coins for the next unit for this player; 0 when sold out or not an item.
    // Takes the record by reference: counting owned skins first brings its flag arrays to size.
    static int CalcPrice(ID id, SystemSaveData& ssd);
};
