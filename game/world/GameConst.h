#pragma once

// Game-wide tuning constants, in canvas units unless stated.
class GameConst {
public:
    // Local Y of the top and bottom anchor groups on a tall screen (height / width >= 2).
    static constexpr float LONG_PHONE_TOP = -8.0f;
    static constexpr float LONG_PHONE_BOTTOM = 14.0f;

    // Sent with every ranking entry so the store can tell builds apart.
    static constexpr int VERSION_CODE = 10;
};
