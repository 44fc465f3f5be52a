// Checks the interface and stage sheets as the game will cut and use them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PngFile.h"

namespace fs = std::filesystem;
using assettool::PngFile;
using assettool::RgbaImage;

namespace {

constexpr std::uint32_t kClear = 0xFFFFFFFF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kOutline = 0x222034;

// One sheet cut into cells of the size its name gives.
class CutSheet {
 public:
  CutSheet(const std::string& path, int w, int h)
      : mImage(PngFile::Read((fs::path(CM_RESOURCE_DIR) / (path + ".png")).string())), mW(w), mH(h) {}
  int Count() const { return (mImage.width / mW) * (mImage.height / mH); }
  int W() const { return mW; }
  int H() const { return mH; }
  // 0xRRGGBB, or kClear for a transparent pixel.
  std::uint32_t At(int cell, int x, int y) const {
    const int cols = mImage.width / mW;
    const int px = (cell % cols) * mW + x;
    const int py = (cell / cols) * mH + y;
    const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(mImage.width) + static_cast<std::size_t>(px)) * 4;
    if (mImage.rgba[i + 3] == 0) return kClear;
    return (std::uint32_t{mImage.rgba[i]} << 16) | (std::uint32_t{mImage.rgba[i + 1]} << 8) | mImage.rgba[i + 2];
  }
  bool Empty(int cell) const {
    if (cell >= Count()) return true;
    for (int y = 0; y < mH; ++y)
      for (int x = 0; x < mW; ++x)
        if (At(cell, x, y) != kClear) return false;
    return true;
  }
  std::vector<std::uint32_t> Pixels(int cell) const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < mH; ++y)
      for (int x = 0; x < mW; ++x) out.push_back(At(cell, x, y));
    return out;
  }

 private:
  RgbaImage mImage;
  int mW;
  int mH;
};

// The glyph indices the game maps characters to: ASCII - 32 with gaps, katakana 98..159 but 100.
std::set<int> GlyphIndices() {
  std::set<int> out;
  const std::string lower = "adhkmnoprstvy";
  for (int c = 0x20; c <= 0x7E; ++c) {
    if (c == '\\' || c == '`') continue;
    if (c >= 'a' && c <= 'z' && lower.find(static_cast<char>(c)) == std::string::npos) continue;
    out.insert(c - 32);
  }
  for (int i = 98; i <= 159; ++i)
    if (i != 100) out.insert(i);
  return out;
}

struct FontCase {
  const char* path;
  int w;
  int h;
  int inkLeft;   // first column glyph ink may use
  int inkWidth;  // ink columns; below the advance so neighbours never touch
};

const FontCase kFonts[] = {
    {"Sprites/Ui/font_8x9", 8, 9, 2, 3},
    {"Sprites/Ui/font_9x9", 9, 9, 1, 7},
    {"Sprites/Ui/font_10x12", 10, 12, 2, 6},
};

TEST(FontSheets, EveryMappedGlyphIsDrawnAndNothingElse) {
  const std::set<int> mapped = GlyphIndices();
  for (const FontCase& f : kFonts) {
    const CutSheet sheet(f.path, f.w, f.h);
    EXPECT_GE(sheet.Count(), 160) << f.path;
    for (int i = 0; i < 160; ++i) {
      const bool drawn = !sheet.Empty(i);
      if (i == 0) {
        EXPECT_FALSE(drawn) << f.path << ": the space must be blank";
      } else if (mapped.count(i) != 0) {
        EXPECT_TRUE(drawn) << f.path << ": glyph " << i << " is missing";
      } else {
        EXPECT_FALSE(drawn) << f.path << ": index " << i << " has no character but is drawn";
      }
    }
  }
}

// White ink (tinted at run time) with a dark edge, inside one fixed column window, so glyphs
// placed at the font's advance never overlap and digits line up.
TEST(FontSheets, InkIsWhiteEdgedAndStaysInItsColumns) {
  for (const FontCase& f : kFonts) {
    const CutSheet sheet(f.path, f.w, f.h);
    for (int i : GlyphIndices()) {
      for (int y = 0; y < f.h; ++y) {
        for (int x = 0; x < f.w; ++x) {
          const std::uint32_t p = sheet.At(i, x, y);
          ASSERT_TRUE(p == kClear || p == kWhite || p == kOutline) << f.path << " glyph " << i;
          if (p == kWhite) {
            EXPECT_TRUE(x >= f.inkLeft && x < f.inkLeft + f.inkWidth)
                << f.path << " glyph " << i << " inks column " << x;
          }
        }
      }
    }
  }
}

TEST(FontSheets, DigitsAreDistinct) {
  for (const FontCase& f : kFonts) {
    const CutSheet sheet(f.path, f.w, f.h);
    std::set<std::vector<std::uint32_t>> seen;
    for (int d = 16; d < 26; ++d) EXPECT_TRUE(seen.insert(sheet.Pixels(d)).second) << f.path << " digit " << d - 16;
  }
}

// Characters that must never collapse into one drawing or a one-pixel variant of it: such a
// difference is lost once the text is tinted and scaled (0 and O were the same in the bold fonts,
// B the same as 8 in the small one).
TEST(FontSheets, LookAlikeCharactersDifferByMoreThanOnePixel) {
  const char* const kPairs[] = {"0O", "8B", "RA", "MW", "MN", "NW", "WH", "WU"};
  for (const FontCase& f : kFonts) {
    const CutSheet sheet(f.path, f.w, f.h);
    for (const char* pair : kPairs) {
      int differing = 0;
      for (int y = 0; y < f.h; ++y) {
        for (int x = 0; x < f.w; ++x) {
          const bool a = sheet.At(pair[0] - 32, x, y) == kWhite;
          const bool b = sheet.At(pair[1] - 32, x, y) == kWhite;
          differing += a != b ? 1 : 0;
        }
      }
      EXPECT_GE(differing, 2) << f.path << ": " << pair[0] << " and " << pair[1];
    }
  }
}

TEST(InputPatternSheet, EighteenDistinctIcons) {
  const CutSheet sheet("Sprites/Ui/input_pattern25x25", 25, 25);
  ASSERT_GE(sheet.Count(), 18);
  std::set<std::vector<std::uint32_t>> seen;
  for (int i = 0; i < 18; ++i) {
    EXPECT_FALSE(sheet.Empty(i)) << i;
    EXPECT_TRUE(seen.insert(sheet.Pixels(i)).second) << "pattern " << i << " looks like another";
  }
}

// Frames are nine cells per style; edges and centre are stretched, so they must not change
// along the stretched direction.
TEST(FrameSheet, EdgesAndCentreStretchCleanly) {
  const CutSheet sheet("Sprites/Ui/frame8x8", 8, 8);
  ASSERT_EQ(sheet.Count() % 9, 0);
  ASSERT_GE(sheet.Count(), 9);
  for (int base = 0; base + 9 <= sheet.Count(); base += 9) {
    for (int x = 1; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(sheet.At(base + 1, x, y), sheet.At(base + 1, 0, y)) << "top edge of style " << base / 9;
        EXPECT_EQ(sheet.At(base + 7, x, y), sheet.At(base + 7, 0, y)) << "bottom edge of style " << base / 9;
        EXPECT_EQ(sheet.At(base + 3, y, x), sheet.At(base + 3, y, 0)) << "left edge of style " << base / 9;
        EXPECT_EQ(sheet.At(base + 5, y, x), sheet.At(base + 5, y, 0)) << "right edge of style " << base / 9;
        EXPECT_EQ(sheet.At(base + 4, x, y), sheet.At(base + 4, 0, 0)) << "centre of style " << base / 9;
      }
    }
  }
}

// Magma is solid from its surface down: no hole may show the stone through it.
TEST(MagmaSheet, SolidBelowTheSurface) {
  const CutSheet sheet("Sprites/Stage/magma12x24", 12, 24);
  ASSERT_GE(sheet.Count(), 8);
  for (int cell = 0; cell < 8; ++cell) {
    for (int x = 0; x < 12; ++x) {
      int y = 0;
      while (y < 24 && sheet.At(cell, x, y) == kClear) ++y;
      EXPECT_LE(y, 3) << "cell " << cell << " column " << x << " starts too low";
      for (; y < 24; ++y) EXPECT_NE(sheet.At(cell, x, y), kClear) << "hole in cell " << cell;
    }
    if (cell >= 4) {
      for (int x = 0; x < 12; ++x) EXPECT_NE(sheet.At(cell, x, 0), kClear) << "body cell " << cell << " must be full";
    }
  }
}

}  // namespace
