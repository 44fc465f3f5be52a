#pragma once

#include <string>

// The game's sounds: effects, music and jingles, each with the resource path of its clip.
class SoundId {
public:
    enum ID : int {
        SE_ZERO = 0,
        SE_OK = 1,
        SE_NG = 2,
        SE_CANCEL = 3,
        SE_STEP = 4,
        SE_SLASH = 5,
        SE_DAMAGE = 6,
        SE_GUARD = 7,
        SE_DEATH = 8,
        SE_GET_COIN = 9,
        SE_THROW_BLOCK = 10,
        SE_BUY = 11,
        SE_CREATE_GHOST = 12,
        BGM_TITLE = 13,
        BGM_BATTLE = 14,
        BGM_BATTLE2 = 15,
        BGM_BATTLE3 = 16,
        BGM_BATTLE4 = 17,
        JINGLE_GAME_OVER = 18,
        JINGLE_NEW_ITEM = 19,
        // The count; as a current or remembered music it also means "no music".
        NUM = 20,
    };

    // The clip's resource path ("Sounds/..."); the empty string outside SE_OK..JINGLE_NEW_ITEM.
    static std::string GetResourcePath(ID id);
};
