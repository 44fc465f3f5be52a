/*
 * Converts between UTF-8 bytes and code points without keeping any state. Everything that reads
 * UTF-8 here walks forward through DecodeOne, so decoding, counting and cutting agree on where
 * each character ends, malformed runs included. Writing goes through Append, one code point at a
 * time.
 */
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Decodes one code point starting at `pos`; returns the bytes consumed (at least 1).
size_t DecodeOne(std::string_view s, size_t pos, char32_t& out) {
    // Needs pos < s.size(). The cast matters because plain char may be signed, and a negative
    // value would pass the ASCII test below.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // min is the smallest code point that needs this many bytes. C0 80 yields 0, which is below
    // 0x80, so the overlong form is rejected further down.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        out = Utf8::kReplacement;
        return 1;
    }
    if (pos + len > s.size()) {
        // Truncated: swallow the continuation bytes that are there so one bad run gives one U+FFFD.
        size_t n = 1;
        while (pos + n < s.size() && (static_cast<unsigned char>(s[pos + n]) & 0xC0) == 0x80) ++n;
        out = Utf8::kReplacement;
        return n;
    }
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            out = Utf8::kReplacement;
            // The offending byte is not consumed, since it may start a character of its own: E3 41
            // gives U+FFFD and then 'A'.
            return i;
        }
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out = Utf8::kReplacement;
        return len;
    }
    out = cp;
    return len;
}

} // namespace

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        pos += DecodeOne(text, pos, cp);
        out.push_back(cp);
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Surrogates and out-of-range values are replaced first, so the branches below can only write
    // well-formed UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view codepoints) {
    std::string out;
    out.reserve(codepoints.size());
    for (char32_t cp : codepoints) Append(out, cp);
    return out;
}

size_t Utf8::Length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        char32_t cp = 0;
        pos += DecodeOne(text, pos, cp);
    }
    return count;
}

std::string Utf8::Truncate(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < text.size(); ++n) {
        char32_t cp = 0;
        pos += DecodeOne(text, pos, cp);
    }
    // Cuts the original bytes, so malformed ones within the kept part stay as they were instead of
    // becoming U+FFFD.
    return std::string(text.substr(0, pos));
}

std::string Utf8::DropLast(std::string_view text) {
    // Walk forward so malformed runs are cut exactly as Decode sees them.
    size_t pos = 0;
    size_t last = 0;
    while (pos < text.size()) {
        last = pos;
        char32_t cp = 0;
        pos += DecodeOne(text, pos, cp);
    }
    return std::string(text.substr(0, last));
}

} // namespace engine
