#pragma once

#include "world/MonsterId.h"

// Which monsters a floor may draw, and with which weights.
//
// Each DATA_ARRAY row is the ten-digit number 1 O AA BB CC DD: a marker 1, the option digit O
// and the monster values of slots 1 to 4 (drawn with weights 0.4, 0.3, 0.2, 0.1). A slot of
// ZERO leaves the step to the favourite monster of the worn armour (the floor builder's job).
// Floors 0..30 use their own row; every other floor draws one of the rows 31..54 once.
class EncountMaster {
public:
    static constexpr int RANDOM_START_FLOOR = 31;
    static constexpr int DATA_ARRAY_LENGTH = 55;
    static constexpr int RANDOM_ENCOUNT_ARRAY_LENGTH = 15;
    static constexpr int SLOT_NUM = 4;

    static const int DATA_ARRAY[DATA_ARRAY_LENGTH];
    static const MonsterId::ID RANDOM_ENCOUNT_ARRAY[RANDOM_ENCOUNT_ARRAY_LENGTH];

    // The row decoded for the last floor asked about; kept for the whole process so that
    // every step of one floor draws from the same row.
    static int msCacheFloor;
    static int msCacheOptionIdx;
    static MonsterId::ID msCacheMonsterArray[SLOT_NUM];

    // Whether a player with this best score has already met the monster.
    static bool IsUnlockMonster(MonsterId::ID id, int bestScore);
    // One monster for a step of this floor; ZERO means no fixed monster.
    static MonsterId::ID LotteryMonster(int floor);
    // A uniform pick from RANDOM_ENCOUNT_ARRAY.
    static MonsterId::ID LotteryMonsterEx();

    // Decoding of one row.
    static int GetRowOption(int row);
    static MonsterId::ID GetRowSlot(int row, int slotIndex);
};
