#pragma once

// Small rules of the run that several parts of the game share.
class GameCalcUtil {
public:
    // Even floors are walked toward the left of the screen, odd floors toward the right.
    static bool IsLeftDirFloor(int floorNum);
};
