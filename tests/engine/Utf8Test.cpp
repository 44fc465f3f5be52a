/*
 * Checks UTF-8 decoding, counting, encoding and cutting, above all on malformed bytes. Decoding
 * bad input yields replacement characters instead of failing, and the cutting functions work in
 * whole characters, not bytes.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

using engine::Utf8;

TEST(Utf8, DecodesAndCountsValidAndMalformedInput) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string codepoints;
    };
    // A malformed sequence collapses into one U+FFFD, continuation bytes included: the four bytes
    // F4 90 80 80 give a single one. Literals such as "a\x80" "b" are split because the hex escape
    // would otherwise swallow the b.
    const Case cases[] = {
        {"ascii", "Abc", U"Abc"},
        {"japanese", "ランキング", U"ランキング"},
        {"ideographic space", "\xE3\x80\x80", U"\u3000"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"truncated at end", "a\xE3\x81", U"a\uFFFD"},
        {"cut by ascii", "\xE3\x81" "a", U"\uFFFDa"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead", "\xFF" "x", U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::Decode(c.bytes), c.codepoints);
        EXPECT_EQ(Utf8::Length(c.bytes), c.codepoints.size());
    }
}

TEST(Utf8, EncodeRoundTripsAndReplacesInvalidCodepoints) {
    const std::u32string text = U"Aé階\U0001F600";
    EXPECT_EQ(Utf8::Decode(Utf8::Encode(text)), text);
    // A surrogate and the first value past U+10FFFF cannot be written as character escapes, hence
    // the casts. Both encode as EF BF BD, which is U+FFFD.
    EXPECT_EQ(Utf8::Encode(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8::Encode(std::u32string(1, char32_t(0x110000))), "\xEF\xBF\xBD");
}

TEST(Utf8, DropLastAndTruncateCutWholeCharacters) {
    EXPECT_EQ(Utf8::DropLast(""), "");
    EXPECT_EQ(Utf8::DropLast("ab"), "a");
    EXPECT_EQ(Utf8::DropLast("あい"), "あ");
    EXPECT_EQ(Utf8::DropLast("a\xF0\x9F\x98\x80"), "a");
    EXPECT_EQ(Utf8::DropLast("a\xE3\x81"), "a");  // a truncated tail goes as one piece

    EXPECT_EQ(Utf8::Truncate("まだデータ", 2), "まだ");
    EXPECT_EQ(Utf8::Truncate("ab", 5), "ab");
    EXPECT_EQ(Utf8::Truncate("ab", 0), "");
}
