// The three bitmap fonts, laid out by glyph index: ASCII code - 32 for space..'~',
// code point - 0xFF00 for the half-width katakana (98..159).
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "../Canvas.h"
#include "../Sheet.h"
#include "../SheetBook.h"
#include "../TtfFont.h"
#include "../GeneratorRegistry.h"
#include "FontGlyphs.h"

namespace assettool {
namespace {

using fontglyphs::BaseGlyph;
using fontglyphs::BoldGlyph;

constexpr const char* kMisakiPath = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";
constexpr std::uint8_t kInk = db32::kWhite;
constexpr std::uint8_t kEdge = db32::kOutline;

// How one font widens a 3-wide drawing: the size of each base column and row in pixels,
// and where the ink box sits in the cell.
struct FontShape {
  std::array<int, 3> colWidths;
  std::array<int, 6> rowHeights;
  int left;
  int top;
};

constexpr FontShape kSmall{{1, 1, 1}, {1, 1, 1, 1, 1, 1}, 2, 2};
constexpr FontShape kBold9{{2, 3, 2}, {1, 2, 1, 2, 1, 1}, 1, 1};
constexpr FontShape kBold12{{2, 2, 2}, {2, 2, 2, 2, 2, 1}, 2, 1};

bool Inked(const BaseGlyph& g, int x, int y, bool bold) {
  if (x < 0 || y < 0 || x > 2 || y > 5) return false;
  const char c = g.rows[static_cast<std::size_t>(y)][x];
  return c == '#' || c == '+' || (bold && c == '*');
}

int Offset(std::span<const int> sizes, int i) {
  int sum = 0;
  for (int k = 0; k < i; ++k) sum += sizes[static_cast<std::size_t>(k)];
  return sum;
}

void DrawBase(Canvas& cell, const BaseGlyph& g, const FontShape& shape, bool bold) {
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 3; ++x) {
      const char c = g.rows[static_cast<std::size_t>(y)][x];
      if (!Inked(g, x, y, bold)) continue;
      const int bx = shape.left + Offset(shape.colWidths, x);
      const int by = shape.top + Offset(shape.rowHeights, y);
      const int bw = shape.colWidths[static_cast<std::size_t>(x)];
      const int bh = shape.rowHeights[static_cast<std::size_t>(y)];
      cell.FillRect(bx, by, bw, bh, kInk);
      if (!bold || c == '#') continue;
      // A round corner: drop the block's pixel that points away from the rest of the glyph.
      const bool openLeft = !Inked(g, x - 1, y, bold);
      const bool openRight = !Inked(g, x + 1, y, bold);
      const bool openUp = !Inked(g, x, y - 1, bold);
      const bool openDown = !Inked(g, x, y + 1, bold);
      if ((openLeft || openRight) && (openUp || openDown)) {
        const int cx = openLeft ? bx : bx + bw - 1;
        const int cy = openUp ? by : by + bh - 1;
        cell.Set(cx, cy, Palette::kClear);
      }
    }
  }
}

void DrawBold(Canvas& cell, const BoldGlyph& g, int left, int top) {
  for (int y = 0; y < 12 && g.rows[static_cast<std::size_t>(y)][0] != '\0'; ++y) {
    const std::string row = g.rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<std::size_t>(x)] == '#') cell.Set(left + x, top + y, kInk);
    }
  }
}

// A full (8-neighbour) dark edge so white text reads on magma and on light boards alike.
void Edge(Canvas& cell) {
  const Canvas before = cell;
  for (int y = 0; y < cell.Height(); ++y) {
    for (int x = 0; x < cell.Width(); ++x) {
      if (before.At(x, y) != Palette::kClear) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) near = before.At(x + dx, y + dy) == kInk;
      }
      if (near) cell.Set(x, y, kEdge);
    }
  }
}

using KanaMask = std::array<std::array<bool, 4>, 8>;

std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// A half-width form as misaki draws it at its native 8 px: 4x8 from the top of the line box.
KanaMask KanaGlyph(const TtfFont& misaki, char32_t cp) {
  const Canvas drawn = misaki.Render(Utf8(cp), kInk);
  if (drawn.Empty()) throw std::runtime_error("misaki draws nothing for " + Utf8(cp));
  KanaMask mask{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 4; ++x) {
      mask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = drawn.At(x, y) != Palette::kClear;
    }
  }
  return mask;
}

// Misaki's strokes widened the way the font widens its own: `colWidth` per column, rows by table.
void DrawKana(Canvas& cell, const KanaMask& mask, int colWidth,
              std::span<const int> rowHeights, int left, int top) {
  for (int y = 0; y < static_cast<int>(rowHeights.size()); ++y) {
    for (int x = 0; x < 4; ++x) {
      if (!mask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) continue;
      cell.FillRect(left + x * colWidth, top + Offset(rowHeights, y), colWidth,
                    rowHeights[static_cast<std::size_t>(y)], kInk);
    }
  }
}

struct FontSpec {
  const char* path;
  int width;
  int height;
  const FontShape* shape;
  std::span<const BoldGlyph> own;
  int kanaColWidth;
  std::array<int, 7> kanaRows;  // heights of misaki's rows 0..6
  int kanaLeft;
  int kanaTop;
};

std::string Label(char32_t cp) {
  if (cp < 0x80) return std::string("'") + static_cast<char>(cp) + "'";
  return "U+" + std::to_string(static_cast<unsigned>(cp));
}

void BuildFont(SheetBook& book, const FontSpec& spec, const TtfFont& misaki) {
  Sheet& sheet = book.Ensure(spec.path, spec.width, spec.height, 16);
  const bool bold = spec.shape != &kSmall;
  sheet.Define(0, "space");
  for (const BaseGlyph& g : fontglyphs::BaseGlyphs()) {
    Canvas& cell = sheet.Define(g.ch - 32, Label(static_cast<char32_t>(g.ch)));
    bool drawn = false;
    for (const BoldGlyph& o : spec.own) {
      if (o.ch == g.ch) {
        DrawBold(cell, o, spec.shape->left, spec.shape->top);
        drawn = true;
      }
    }
    if (!drawn) DrawBase(cell, g, *spec.shape, bold);
    Edge(cell);
  }
  for (char32_t cp = 0xFF62; cp <= 0xFF9F; ++cp) {
    if (cp == 0xFF64) continue;  // the ideographic comma has no glyph index
    Canvas& cell = sheet.Define(static_cast<int>(cp - 0xFF00), Label(cp));
    DrawKana(cell, KanaGlyph(misaki, cp), spec.kanaColWidth, spec.kanaRows, spec.kanaLeft, spec.kanaTop);
    Edge(cell);
  }
}

void BuildFontSheets(SheetBook& book) {
  const TtfFont misaki(kMisakiPath, 8);
  const FontSpec specs[] = {
      {"Sprites/Ui/font_8x9", 8, 9, &kSmall, {}, 1, {1, 1, 1, 1, 1, 1, 0}, 2, 1},
      {"Sprites/Ui/font_9x9", 9, 9, &kBold9, fontglyphs::Bold9x9Glyphs(), 2, {1, 1, 1, 2, 1, 1, 0}, 1, 1},
      {"Sprites/Ui/font_10x12", 10, 12, &kBold12, fontglyphs::Bold10x12Glyphs(), 2, {2, 2, 1, 2, 2, 1, 0}, 2, 1},
  };
  for (const FontSpec& spec : specs) BuildFont(book, spec, misaki);
}

const GeneratorRegistrar kFonts("fonts", BuildFontSheets);

}  // namespace

}  // namespace assettool
