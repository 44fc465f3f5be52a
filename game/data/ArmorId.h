#pragma once

#include <string>

#include "world/MonsterId.h"

// The armour skins. The numbers are stored in the player record and packed into ranking rows,
// so they must never be renumbered.
class ArmorId {
public:
    enum ID : int {
        ZERO = 0,
        BRONZEARMOR = 1,
        PLAINCLOTH = 2,
        THIEFROBE = 3,
        FIGHTERSUIT = 4,
        IDOLDRESS = 5,
        MAGICROBE = 6,
        DRAGONSUIT = 7,
        PRIESTROBE = 8,
        CATEAR = 9,
        NINJAROBE = 10,
        MONKPANTS = 11,
        VAMPIRECAPE = 12,
        SAMURAIROBE = 13,
        DWARFARMOR = 14,
        KAPPASUIT = 15,
        PARTYDRESS = 16,
        BLACKCOAT = 17,
        TREASUREHAT = 18,
        CLOWNROBE = 19,
        FENGSHUIROBE = 20,
        TWINTAIL = 21,
        IRONARMOR = 22,
        DEVILSUIT = 23,
        LEAFPANTS = 24,
        ANIMALPANTS = 25,
        SQUIDDRESS = 26,
        ROBOTARMOR = 27,
        MOLESUIT = 28,
        PIRATECLOTH = 29,
        MERMAIDFIN = 30,
        CHONMAGE = 31,
        HORNDRESS = 32,
        TARAKO = 33,
        GHOSTROBE = 34,
        AFRO = 35,
        BUNNYDRESS = 36,
        NUM = 37,  // count including ZERO
    };

    // The monster each skin makes more frequent, indexed by armour id (NUM entries).
    static const MonsterId::ID FAVORITE_MONSTER_ARRAY[NUM];

    // English when eng is true, else Japanese; "???" outside 0..36.
    static std::string GetName(ID id, bool eng);
    static int GetArmorNum();
    // ZERO for any id outside the table.
    static MonsterId::ID GetFavoriteMonster(ID id);
    // Uniform over 1..36 through the game's random source.
    static ID GetRandomArmor();
};
