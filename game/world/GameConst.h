#pragma once

// Game-wide tuning constants, in canvas units unless stated.
class GameConst {
public:
    // Local Y of the top and bottom anchor groups on a tall screen (height / width >= 2).
    static constexpr float LONG_PHONE_TOP = -8.0f;
    static constexpr float LONG_PHONE_BOTTOM = 14.0f;

    // Sent with every ranking entry so the store can tell builds apart.
    static constexpr int VERSION_CODE = 10;

    // Width of one step; floors are two blocks apart.
    static constexpr float BLOCK_SIZE = 12.0f;
    // Draws a step's monster may take before the floor settles for a plant.
    static constexpr int LOTTERY_MONSTER_RETRY_NUM = 3;
    // Chance that the monster hated by the held weapon is swapped for a plant.
    static constexpr float HATE_MONSTER_CHANGE_RATIO = 0.2f;
    // Chance that a result offers the rewarded video (when one is loaded and no interstitial is due).
    static constexpr float REWARD_ADS_RATIO = 0.4f;
};
