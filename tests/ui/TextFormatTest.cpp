#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "text/MyStringUtil.h"
#include "text/StringConverter.h"

namespace {

struct TimeCase {
    int sec;
    const char* eng;
    const char* jpn;
};

TEST(MyStringUtilTest, TimeStrInBothLanguages) {
    const TimeCase cases[] = {
        {0, "0:00:00", "00秒"},
        {59, "0:00:59", "59秒"},
        {60, "0:01:00", "01分00秒"},
        {3599, "0:59:59", "59分59秒"},
        {3600, "1:00:00", "1時間00分00秒"},
        {3605, "1:00:05", "1時間00分05秒"},
        {3725, "1:02:05", "1時間02分05秒"},
        {36000 + 61, "10:01:01", "10時間01分01秒"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(MyStringUtil::CreateTimeStr(c.sec, true), c.eng) << c.sec;
        EXPECT_EQ(MyStringUtil::CreateTimeStr(c.sec, false), c.jpn) << c.sec;
    }
}

TEST(MyStringUtilTest, ResultMessageFourForms) {
    // Floor 12, step 3, 95 s, 7 coins, a bat met walking forward.
    EXPECT_EQ(MyStringUtil::CreateResultMessage(true, 95, 123, 7, MonsterId::BAT, 1, true), "Score 12F.3(7G,95sec). Bat clash.");
    EXPECT_EQ(MyStringUtil::CreateResultMessage(false, 95, 123, 7, MonsterId::BAT, 1, true),
              "95秒かけて7G獲得。12階3歩に到達したが、最後はバットが顔面にぶつかった。");
    EXPECT_EQ(MyStringUtil::CreateResultMessage(true, 95, 123, 7, MonsterId::BAT, 0, false),
              " - Time : 95sec.\r\n - Coin : 7G.\r\n - Last : Bat clash.");
    EXPECT_EQ(MyStringUtil::CreateResultMessage(false, 95, 123, 7, MonsterId::BAT, 0, false),
              " ・プレイ時間　95秒\r\n ・取得コイン　7Ｇ\r\n ・最後は、バットが顔面にぶつかった。");
}

TEST(MyStringUtilTest, BackwardDeathAndMagmaCauses) {
    // A backward step names the attack from behind whatever the attacker was.
    EXPECT_EQ(MyStringUtil::CreateResultMessage(true, 95, 123, 7, MonsterId::BAT, -1, true),
              "Score 12F.3(7G,95sec). Attack from the back.");
    EXPECT_EQ(MyStringUtil::CreateResultMessage(false, 5, 10, 0, MonsterId::MAGMA, -1, false),
              " ・プレイ時間　5秒\r\n ・取得コイン　0Ｇ\r\n ・最後は、背後からの攻撃に敗れた。");
    // One period, not two: the cause texts carry none of their own.
    EXPECT_EQ(MyStringUtil::CreateResultMessage(true, 10, 11, 0, MonsterId::MAGMA, 0, false),
              " - Time : 10sec.\r\n - Coin : 0G.\r\n - Last : Burned by magma.");
    EXPECT_EQ(MyStringUtil::CreateResultMessage(true, 0, 9, 0, MonsterId::MAGMA, 1, true), "Score 0F.9(0G,0sec). Burned by magma.");
}

TEST(MyStringUtilTest, TimestampFollowsThePattern) {
    const std::string year = MyStringUtil::CreateTimestampStr("%Y", true);
    ASSERT_EQ(year.size(), 4u);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    // A year boundary between the two reads is the only way this differs by one.
    EXPECT_LE(std::abs(std::stoi(year) - (tm.tm_year + 1900)), 1);
    EXPECT_EQ(MyStringUtil::CreateTimestampStr("fixed", false), "fixed");
}

TEST(StringConverterTest, SingleDigits) {
    EXPECT_EQ(StringConverter::Digit1Num2FullwidthStr(0), "０");
    EXPECT_EQ(StringConverter::Digit1Num2FullwidthStr(7), "７");
    EXPECT_EQ(StringConverter::Digit1Num2FullwidthStr(9), "９");
    EXPECT_EQ(StringConverter::Digit1Num2FullwidthStr(10), "　");
    EXPECT_EQ(StringConverter::Digit1Num2FullwidthStr(-1), "　");
}

TEST(StringConverterTest, PaddedNumbers) {
    struct Case {
        int num;
        bool left;
        int digit;
        const char* space;
        const char* want;
    };
    const Case cases[] = {
        {42, false, 5, "　", "　　　４２"},
        {42, true, 5, "　", "４２　　　"},
        {123456, false, 3, "　", "１２３４５６"},
        {0, false, 1, "x", "０"},
        {0, true, 3, "ab", "０abab"},  // a whole string counts as one position
        {1000, false, 4, "_", "１０００"},
        {7, false, 0, "_", "７"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringConverter::Num2FullwidthStr(c.num, c.left, c.digit, c.space), c.want) << c.num;
}

TEST(StringConverterTest, CountDigit) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999999, 6}, {1000000, 7}, {16777215, 8}};
    for (auto [num, want] : cases) EXPECT_EQ(StringConverter::CountDigit(num), want) << num;
}

} // namespace
