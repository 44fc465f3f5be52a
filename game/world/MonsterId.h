#pragma once

#include <string>

// Everything that can stand on a step. The numbers are stored in the save files and in the
// online ranking, so they must never be renumbered.
class MonsterId {
public:
    enum ID : int {
        ZERO = 0,  // no monster
        MAGMA = 1,
        COIN = 2,
        COIN_EFFECT = 3,
        UNKNOWN = 4,
        NEEDLE_SIDE = 5,
        NEEDLE_UP = 6,
        NEEDLE_DOWN = 7,
        SLIME = 8,
        PLANT = 9,
        FLAME = 10,
        CACTUS = 11,
        MUSH = 12,
        BAT = 13,
        MOLER = 14,
        GHOST = 15,
        GLOOM = 16,
        MUDEYE = 17,
        MANEATER = 18,
        DRILLSLIME = 19,
        JELLY = 20,
        MIMIC = 21,
        COPTER = 22,
        NUM = 23,  // count
    };

    // English when eng is true, else Japanese; "???" outside 1..22.
    static std::string GetName(ID id, bool eng);
    // Cause of death for the result and share texts; "Damage" / "やられた" for non-killers.
    static std::string GetDeathStr(ID id, bool eng);
    // First cell of the monster in the monster sheet; its poses follow it. 0 outside 1..22.
    static int GetBasePicIndex(ID id);
    // Turns in one action cycle; 1 outside 1..22.
    static int GetActionInterval(ID id);
    // Whether the monster may be turned into a coin (not nothing, not a needle).
    static bool IsAbleChangeCoin(ID id);
    // Whether id may stand on the step right after a step holding prevId.
    static bool IsAblePutNear(ID id, ID prevId);
    // Whether id may stand on step stepNum (0..9).
    static bool IsAblePutPosition(ID id, int stepNum);
};
