#include "world/GameCalcUtil.h"

bool GameCalcUtil::IsLeftDirFloor(int floorNum)
{
    // The lowest bit, so that negative floors alternate the same way.
    return (floorNum & 1) == 0;
}
