#pragma once

#include <string>

#include "world/MonsterId.h"

// Play-time texts, time stamps and the result message of a finished run (board and shared post),
// in English and Japanese.
class MyStringUtil {
public:
    // "h:mm:ss" in English; "h時間mm分ss秒" with the leading parts left out in Japanese.
    static std::string CreateTimeStr(int sec, bool eng);
    // The current date and time (UTC or local) in the strftime pattern fmt.
    static std::string CreateTimestampStr(const std::string& fmt, bool isUtc);
    // lastMoveDir: 1 forward, -1 backward (the cause becomes an attack from the back), 0 a hop.
    static std::string CreateResultMessage(bool eng, int playTime, int score, int coin, MonsterId::ID attackerMnsId,
                                           int lastMoveDir, bool isTweet);
};
