// The glyph index table every font sheet is laid out by.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/text/Utf8.h"
#include "text/AsciiMaster.h"

TEST(AsciiMasterTest, IndexOfCharacters) {
    struct Case {
        const char* ch;
        int index;
    };
    const Case cases[] = {
        // printable ASCII at code - 32
        {" ", 0}, {"!", 1}, {"0", 16}, {"9", 25}, {"?", 31}, {"@", 32}, {"A", 33}, {"Z", 58}, {"[", 59},
        {"]", 61}, {"_", 63}, {"{", 91}, {"~", 94},
        // the lower-case letters the fonts draw
        {"a", 65}, {"d", 68}, {"h", 72}, {"k", 75}, {"m", 77}, {"n", 78}, {"o", 79}, {"p", 80}, {"r", 82},
        {"s", 83}, {"t", 84}, {"v", 86}, {"y", 89},
        // gaps inside the ASCII range
        {"\\", -1}, {"`", -1}, {"b", -1}, {"c", -1}, {"e", -1}, {"f", -1}, {"g", -1}, {"i", -1}, {"j", -1},
        {"l", -1}, {"q", -1}, {"u", -1}, {"w", -1}, {"x", -1}, {"z", -1},
        // half-width forms at code point - 0xFF00
        {"｢", 98}, {"｣", 99}, {"･", 101}, {"ｦ", 102}, {"ｱ", 113}, {"ﾝ", 157}, {"ﾞ", 158}, {"ﾟ", 159},
        // no glyph: the half-width full stop and comma, control and outside characters
        {"｡", -1}, {"､", -1}, {"\n", -1}, {"\r", -1}, {"\x7f", -1}, {"ア", -1}, {"あ", -1}, {"Ａ", -1},
        // not one character
        {"", -1}, {"12", -1}, {"A ", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiMaster::GetCodeIndex(std::string(c.ch)), c.index) << "'" << c.ch << "'";
    }
}

TEST(AsciiMasterTest, MapHas141DistinctEntriesAndAgreesWithTheCodeUnitLookup) {
    const auto& map = AsciiMaster::CHAR_MAP();
    EXPECT_EQ(map.size(), 141u);
    std::set<int> used;
    for (const auto& [ch, index] : map) {
        const std::u32string cps = engine::Utf8::Decode(ch);
        ASSERT_EQ(cps.size(), 1u) << ch;
        EXPECT_EQ(AsciiMaster::GetCodeIndex(cps[0]), index) << ch;
        EXPECT_TRUE(used.insert(index).second) << "index " << index << " given twice";
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 160);
    }
    // Cells the sheets leave empty are never asked for.
    for (int unused : {60, 64, 95, 96, 97, 100}) EXPECT_EQ(used.count(unused), 0u) << unused;
    // Code units that are not characters (halves of a surrogate pair) have no glyph.
    EXPECT_EQ(AsciiMaster::GetCodeIndex(char32_t{0xD83D}), -1);
    EXPECT_EQ(AsciiMaster::GetCodeIndex(char32_t{0}), -1);
}
