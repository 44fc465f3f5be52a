// Fuzzes text decoding and layout: any bytes must lay out inside the bitmap without crashing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/text/TextRasterizer.h"
#include "engine/text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 2) return 0;
    engine::TextStyle style;
    style.align = static_cast<engine::HAlign>(data[0] % 3);
    style.fontSize = static_cast<float>(8 * (1 + (data[0] >> 2) % 3));
    style.maxWidth = static_cast<float>(data[1] % 97);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    const std::u32string cps = engine::Utf8::Decode(text);
    if (cps.size() != engine::Utf8::Length(text)) std::abort();
    if (engine::Utf8::Length(engine::Utf8::DropLast(text)) + (cps.empty() ? 0 : 1) != cps.size()) std::abort();
    if (engine::Utf8::Decode(engine::Utf8::Encode(cps)) != cps) std::abort();

    const engine::TextBitmap b = engine::TextRasterizer::Shared().Render(text, style);
    if (b.alpha.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height)) std::abort();
    if (b.lines.empty()) std::abort();
    int y = 0;
    for (const engine::TextLine& l : b.lines) {
        if (l.y != y || l.x < 0 || l.x + l.width > b.width) std::abort();
        // Only a lone glyph may stick out past the wrap width; none is wider than 32 at these sizes.
        if (style.maxWidth > 0 && l.width > style.maxWidth && l.width > 32) std::abort();
        y += l.height;
    }
    if (b.width > 0 && y != b.height) std::abort();
    return 0;
}
