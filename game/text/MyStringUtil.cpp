/*
 * Builds display texts from plain numbers, choosing the language by a flag. The time and result
 * texts depend only on their arguments and MonsterId's death text, while the time stamp reads the
 * system clock.
 */
#include "text/MyStringUtil.h"

#include <chrono>
#include <ctime>
#include <cstdio>

namespace {
// At least two digits, leading zeros ("{0:D2}").
std::string D2(int v) {
    // Room for any 32-bit int with its sign and terminator.
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%02d", v);
    return buf;
}
std::string N(int v) { return std::to_string(v); }
} // namespace

// 3725 seconds split into 1, 2 and 5, giving "1:02:05" or "1時間02分05秒".
std::string MyStringUtil::CreateTimeStr(int sec, bool eng) {
    const int h = sec / 3600;
    const int m = sec / 60 - h * 60;
    const int s = sec % 60;
    if (eng) return N(h) + ":" + D2(m) + ":" + D2(s);
    std::string str;
    if (sec >= 3600) str += N(h) + "時間";
    // Minutes also appear when they are zero below an hour, so 3605 gives "1時間00分05秒", while 45
    // gives just "45秒".
    if (m > 0 || h > 0) str += D2(m) + "分";
    str += D2(s) + "秒";
    return str;
}

std::string MyStringUtil::CreateTimestampStr(const std::string& fmt, bool isUtc) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    if (isUtc) {
        // The _r forms fill the local tm instead of a buffer shared by the process.
        gmtime_r(&now, &tm);
    } else {
        localtime_r(&now, &tm);
    }
    char buf[256];
    // The pattern is the caller's by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const size_t n = std::strftime(buf, sizeof(buf), fmt.c_str(), &tm);
#pragma GCC diagnostic pop
    // strftime returns 0 when the text does not fit in buf, which yields an empty string.
    return std::string(buf, n);
}

std::string MyStringUtil::CreateResultMessage(bool eng, int playTime, int score, int coin, MonsterId::ID attackerMnsId,
                                              int lastMoveDir, bool isTweet) {
    std::string cause;
    // A backward last move overrides the monster's own death text.
    if (lastMoveDir >= 0) {
        cause = MonsterId::GetDeathStr(attackerMnsId, eng);
    } else {
        cause = eng ? "Attack from the back" : "背後からの攻撃に敗れた";
    }
    // The last decimal digit of the score is the step and the rest the floor: 123 is floor 12,
    // step 3.
    const int floorNum = score / 10;
    const int stepNum = score % 10;
    if (!isTweet) {
        if (eng) return " - Time : " + N(playTime) + "sec.\r\n - Coin : " + N(coin) + "G.\r\n - Last : " + cause + ".";
        return " ・プレイ時間　" + N(playTime) + "秒\r\n ・取得コイン　" + N(coin) + "Ｇ\r\n ・最後は、" + cause + "。";
    }
    if (eng) {
        return "Score " + N(floorNum) + "F." + N(stepNum) + "(" + N(coin) + "G," + N(playTime) + "sec). " + cause + ".";
    }
    return N(playTime) + "秒かけて" + N(coin) + "G獲得。" + N(floorNum) + "階" + N(stepNum) + "歩に到達したが、最後は" + cause + "。";
}
