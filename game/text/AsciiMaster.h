#pragma once

#include <map>
#include <string>
#include <string_view>

// Which glyph of the bitmap-font sheets draws a character. Every font sheet is laid out by these
// indices: printable ASCII at code - 32 and the half-width katakana forms at code point - 0xFF00,
// each with the gaps the fonts have no glyph for.
class AsciiMaster {
public:
    // One-character UTF-8 string -> glyph index; built on first use, 141 entries.
    static const std::map<std::string, int, std::less<>>& CHAR_MAP();

    // The glyph index of ch (one character, UTF-8), or -1 when the fonts have no glyph for it.
    static int GetCodeIndex(std::string_view ch);
    // The same for one UTF-16 code unit (what the bitmap font steps through).
    static int GetCodeIndex(char32_t codeUnit);
};
