/*
 * Draws the monster for one step of a floor from a table of packed decimal rows. LotteryMonster
 * decodes a row into the static cache when the floor changes, lets the row's option digit override
 * the result, and otherwise picks one of four weighted slots. The cache is shared by all callers,
 * so the steps of one floor should be drawn together before another floor is asked for.
 */
#include "world/EncountMaster.h"

#include "world/RandomManager.h"

// The index is the floor number up to 30, so rows there must keep their order. The leading 1 keeps
// the zeros after it in place, and the largest row, 1900000000, still fits a 32-bit int.
const int EncountMaster::DATA_ARRAY[EncountMaster::DATA_ARRAY_LENGTH] = {
    1000000000, 1009080900, 1007090800, 1009060807, 1007170909, 1009171306, 1006130700, 1009150807,
    1015130915, 1011090911, 1011060700, 1009101509, 1013101306, 1014060906, 1011140900, 1012090911,
    1012130913, 1009191209, 1007190908, 1009191609, 1015160915, 1018090909, 1007180917, 1009201913,
    1009112012, 1010162015, 1006142209, 1009221709, 1007112200, 1019222009, 1007142115,
    // From here on a floor draws one of these rows at random.
    1310101010, 1314141414, 1315151515, 1317171717, 1318181818, 1307141407, 1900000000, 1900000000,
    1213151016, 1317111818, 1314101908, 1318161908, 1319121121, 1315130613, 1314071906, 1113161200,
    1117151900, 1110181200, 1113121611, 1007132221, 1020191814, 1315101321, 1306072221, 1020160021,
};

const MonsterId::ID EncountMaster::RANDOM_ENCOUNT_ARRAY[EncountMaster::RANDOM_ENCOUNT_ARRAY_LENGTH] = {
    MonsterId::SLIME,   MonsterId::MUDEYE,    MonsterId::GHOST,      MonsterId::FLAME,
    MonsterId::CACTUS,  MonsterId::NEEDLE_UP, MonsterId::NEEDLE_DOWN, MonsterId::MOLER,
    MonsterId::MUSH,    MonsterId::BAT,       MonsterId::GLOOM,      MonsterId::MANEATER,
    MonsterId::DRILLSLIME, MonsterId::JELLY,  MonsterId::COPTER,
};

// Marks the cache as empty, so it must be a number that is never asked for as a floor.
int EncountMaster::msCacheFloor = -999;
int EncountMaster::msCacheOptionIdx = 0;
MonsterId::ID EncountMaster::msCacheMonsterArray[EncountMaster::SLOT_NUM] = {
    MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO, MonsterId::ZERO};

int EncountMaster::GetRowOption(int row)
{
    // 1213151016 / 100000000 is 12, and 12 % 10 leaves option 2.
    return row / 100000000 % 10;
}

MonsterId::ID EncountMaster::GetRowSlot(int row, int slotIndex)
{
    static constexpr int kDivisors[SLOT_NUM] = {1000000, 10000, 100, 1};
    if (slotIndex < 0 || slotIndex >= SLOT_NUM) {
        return MonsterId::ZERO;
    }
    // For 1213151016, slot 0 is 1213 % 100 = 13, and slots 1 to 3 give 15, 10 and 16.
    return static_cast<MonsterId::ID>(row / kDivisors[slotIndex] % 100);
}

bool EncountMaster::IsUnlockMonster(MonsterId::ID id, int bestScore)
{
    // Ten times the first floor whose row holds the monster.
    switch (id) {
    // A best score of 0 already passes; -9 is the lowest that does.
    case MonsterId::NEEDLE_SIDE: return bestScore > -10;
    case MonsterId::NEEDLE_UP: return bestScore >= 30;
    case MonsterId::NEEDLE_DOWN: return bestScore >= 20;
    case MonsterId::SLIME: return bestScore >= 10;
    case MonsterId::FLAME: return bestScore >= 110;
    case MonsterId::CACTUS: return bestScore >= 90;
    case MonsterId::MUSH: return bestScore >= 150;
    case MonsterId::BAT: return bestScore >= 50;
    case MonsterId::MOLER: return bestScore >= 130;
    case MonsterId::GHOST: return bestScore >= 70;
    case MonsterId::GLOOM: return bestScore >= 190;
    case MonsterId::MUDEYE: return bestScore >= 40;
    case MonsterId::MANEATER: return bestScore >= 210;
    case MonsterId::DRILLSLIME: return bestScore >= 170;
    case MonsterId::JELLY: return bestScore >= 230;
    case MonsterId::MIMIC: return bestScore >= 300;
    case MonsterId::COPTER: return bestScore >= 260;
    default: return true;  // the plant and everything that is not a monster
    }
}

MonsterId::ID EncountMaster::LotteryMonster(int floor)
{
    RandomManager& random = RandomManager::Instance();
    // Returning to a random floor after asking for another one draws a new row. Negative floors
    // take the random branch as well.
    if (floor != msCacheFloor) {
        msCacheFloor = floor;
        const int rowIndex = (floor >= 0 && floor < RANDOM_START_FLOOR)
                                 ? floor
                                 : random.GetIntRand(RANDOM_START_FLOOR, DATA_ARRAY_LENGTH);
        const int row = DATA_ARRAY[rowIndex];
        msCacheOptionIdx = GetRowOption(row);
        for (int slot = 0; slot < SLOT_NUM; ++slot) {
            msCacheMonsterArray[slot] = GetRowSlot(row, slot);
        }
    }

    switch (msCacheOptionIdx) {
    case 1:
        // This roll comes before the slot roll, so the slots share the remaining 0.8: slot 0 ends
        // up at 0.8 * 0.4 = 0.32, and each swap monster at about 0.067.
        if (random.GetRand() < 0.2f) {
            static constexpr MonsterId::ID kSwap[3] = {MonsterId::NEEDLE_DOWN, MonsterId::NEEDLE_UP,
                                                       MonsterId::PLANT};
            return kSwap[random.GetIntRand(0, 3)];
        }
        break;
    case 2:
        if (random.GetRand() < 0.05f) {
            return MonsterId::ZERO;
        }
        break;
    case 3:
        if (random.GetRand() < 0.1f) {
            return MonsterId::ZERO;
        }
        break;
    case 9:
        // Option 9 ignores the slots, so their zeros in such a row have no effect.
        return LotteryMonsterEx();
    default:
        break;
    }

    // The limits are running sums of the weights, so 0.65 falls in slot 1. Equal slots add up:
    // floor 1 has 09, 08, 09, 00, which gives monster value 9 a chance of 0.4 + 0.2 = 0.6.
    const float r = random.GetRand();
    if (r < 0.4f) {
        return msCacheMonsterArray[0];
    }
    if (r < 0.7f) {
        return msCacheMonsterArray[1];
    }
    if (r < 0.9f) {
        return msCacheMonsterArray[2];
    }
    return msCacheMonsterArray[3];
}

MonsterId::ID EncountMaster::LotteryMonsterEx()
{
    // The upper bound has to be exclusive, or the index could run past the array.
    return RANDOM_ENCOUNT_ARRAY[RandomManager::Instance().GetIntRand(0, RANDOM_ENCOUNT_ARRAY_LENGTH)];
}
