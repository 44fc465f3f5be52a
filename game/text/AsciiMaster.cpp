/*
 * Translates characters into glyph indices by one rule, IndexOf. The code-unit lookup calls it
 * directly, while the string lookup searches a map filled from it, so both give the same answer
 * for the same character. Callers get -1 for a character without a glyph and choose the
 * replacement themselves.
 */
#include "text/AsciiMaster.h"

#include "engine/text/Utf8.h"

namespace {

// Characters inside the two ranges that the fonts leave out.
bool IsGap(char32_t c) {
    // A gap keeps its slot in the numbering, so the characters after it do not move up: 'd' is 100
    // - 32 = 68 although 'b' and 'c' are left out.
    switch (c) {
    case U'\\':
    case U'`':
    case U'b':
    case U'c':
    case U'e':
    case U'f':
    case U'g':
    case U'i':
    case U'j':
    case U'l':
    case U'q':
    case U'u':
    case U'w':
    case U'x':
    case U'z':
    case U'\uFF64':  // half-width ideographic comma
        return true;
    default:
        return false;
    }
}

constexpr char32_t kAsciiFirst = 0x20;
constexpr char32_t kAsciiLast = 0x7E;
constexpr char32_t kKanaFirst = 0xFF62;  // the half-width full stop U+FF61 has no glyph
constexpr char32_t kKanaLast = 0xFF9F;

// 'A' gives 65 - 32 = 33, and U+FF71 gives 0x71 = 113. ASCII covers 0 to 94 and katakana 98 to
// 159, so the two ranges never share an index. The gap test has to come first, because the gaps
// lie inside these ranges.
int IndexOf(char32_t c) {
    if (IsGap(c)) return -1;
    if (c >= kAsciiFirst && c <= kAsciiLast) return static_cast<int>(c - kAsciiFirst);
    if (c >= kKanaFirst && c <= kKanaLast) return static_cast<int>(c - 0xFF00);
    return -1;
}

} // namespace

const std::map<std::string, int, std::less<>>& AsciiMaster::CHAR_MAP() {
    // Filled once, on the first call, and read-only afterwards. The std::less<> comparator lets
    // GetCodeIndex search with a string_view without building a std::string.
    static const std::map<std::string, int, std::less<>> map = [] {
        std::map<std::string, int, std::less<>> m;
        auto add = [&m](char32_t first, char32_t last) {
            for (char32_t c = first; c <= last; ++c) {
                const int index = IndexOf(c);
                if (index < 0) continue;
                std::string key;
                engine::Utf8::Append(key, c);
                m.emplace(std::move(key), index);
            }
        };
        add(kAsciiFirst, kAsciiLast);
        add(kKanaFirst, kKanaLast);
        return m;
    }();
    return map;
}

// Expects exactly one character: an empty string or a longer one matches no key and gives -1.
int AsciiMaster::GetCodeIndex(std::string_view ch) {
    const auto& map = CHAR_MAP();
    const auto it = map.find(ch);
    return it != map.end() ? it->second : -1;
}

int AsciiMaster::GetCodeIndex(char32_t codeUnit) {
    return IndexOf(codeUnit);
}
