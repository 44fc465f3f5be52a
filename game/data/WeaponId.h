#pragma once

#include <string>

#include "world/MonsterId.h"

// The weapon skins. The numbers are stored in the player record and packed into ranking rows,
// so they must never be renumbered.
class WeaponId {
public:
    enum ID : int {
        ZERO = 0,
        BRONZESWORD = 1,
        LONGSPEAR = 2,
        IRONHAMMER = 3,
        RAPIER = 4,
        KITCHENKNIFE = 5,
        EXCALIBUR = 6,
        BUSTERSWORD = 7,
        SAW = 8,
        CANDY = 9,
        AXE = 10,
        DEATHSCYTHE = 11,
        PICKEL = 12,
        MEAT = 13,
        BRANCH = 14,
        CARROT = 15,
        PARTIZAN = 16,
        HALBERT = 17,
        FROZENFISH = 18,
        CROSS = 19,
        PICOHAMMER = 20,
        FIREROD = 21,
        AQUAROD = 22,
        LEAFROD = 23,
        HOLYROD = 24,
        BONEROD = 25,
        STUPA = 26,
        DEVILCANE = 27,
        CARD = 28,
        LEEK = 29,
        BOUQUET = 30,
        EYEBALL = 31,
        ANCIENTSWORD = 32,
        LOVESTICK = 33,
        LONGINUS = 34,
        MARACAS = 35,
        DUCK = 36,
        NUM = 37,  // count including ZERO
    };

    // The monster each skin makes rarer, indexed by weapon id (NUM entries).
    static const MonsterId::ID HATE_MONSTER_ARRAY[NUM];

    // English when eng is true, else Japanese; "???" outside 0..36.
    static std::string GetName(ID id, bool eng);
    static int GetWeaponNum();
    // ZERO for any id outside the table.
    static MonsterId::ID GetHateMonster(ID id);
    // Uniform over 1..36 through the game's random source.
    static ID GetRandomWeapon();
};
