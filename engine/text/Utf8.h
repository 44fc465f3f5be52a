#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers for labels and text input. Malformed bytes (stray continuation bytes,
// overlong forms, surrogates, truncated sequences) decode as U+FFFD, one per bad byte run,
// so nothing that arrives from a file or an IME can break a label.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view codepoints);
    static void Append(std::string& out, char32_t codepoint);

    // Number of code points (malformed runs count as one each).
    static size_t Length(std::string_view text);

    // The text without its last code point ("" stays ""). Drops a whole multi-byte character.
    static std::string DropLast(std::string_view text);

    // The first `count` code points of the text.
    static std::string Truncate(std::string_view text, size_t count);
};

} // namespace engine
