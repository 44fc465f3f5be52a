// Checks the sheets this build made: only DB32 colours, alpha fully on or off, whole cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Palette.h"
#include "PngFile.h"

namespace fs = std::filesystem;
using assettool::Palette;
using assettool::PngFile;
using assettool::RgbaImage;

namespace {
fs::path Resources() { return fs::path(CM_RESOURCE_DIR); }
}  // namespace

// Problems are collected per sheet and checked after its last pixel, so a bad sheet gives one
// message per rule instead of thousands.
TEST(BuiltSheets, UseOnlyThePaletteAndHardAlpha) {
  const fs::path root = Resources() / "Sprites";
  // Stops here when the folder is missing, because the directory iterator would throw.
  ASSERT_TRUE(fs::is_directory(root)) << root;
  int sheets = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".png") continue;
    ++sheets;
    const auto image = PngFile::Read(entry.path().string());
    std::map<std::uint32_t, int> offPalette;
    int partialAlpha = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      const std::uint8_t a = image.rgba[i + 3];
      // A fully transparent pixel shows no colour, so its RGB bytes may hold anything. A partly
      // transparent one is counted and still has its colour checked.
      if (a == 0) continue;
      if (a != 255) ++partialAlpha;
      // Packs the bytes as 0xRRGGBB: 0x22, 0x20 and 0x34 become 0x222034.
      const std::uint32_t rgb = (std::uint32_t{image.rgba[i]} << 16) | (std::uint32_t{image.rgba[i + 1]} << 8) |
                                image.rgba[i + 2];
      if (!Palette::Find(rgb)) ++offPalette[rgb];
    }
    EXPECT_EQ(partialAlpha, 0) << entry.path();
    EXPECT_TRUE(offPalette.empty()) << entry.path() << " has " << offPalette.size() << " colours outside DB32";
  }
  // Without this, a folder with no PNG files would pass.
  EXPECT_GT(sheets, 0);
}

// The game cuts these sheets by the cell size in their names and indexes them directly.
namespace {
// Views an image as a grid of square cells numbered from the top left, row by row. The size must
// be set before use because the methods divide by it, and an index must lie below Count().
struct Cells {
  RgbaImage image;
  int size = 0;
  int Count() const { return (image.width / size) * (image.height / size); }
  // The RGBA bytes of one cell, row by row.
  std::vector<std::uint8_t> Cell(int index) const {
    // In an image 130 pixels wide with 13-pixel cells there are 10 columns, so cell 57 is column
    // 7, row 5 and starts at (91, 65).
    const int columns = image.width / size;
    const int x0 = (index % columns) * size;
    const int y0 = (index / columns) * size;
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y0 + size; ++y) {
      const auto* row = &image.rgba[static_cast<std::size_t>((y * image.width + x0) * 4)];
      out.insert(out.end(), row, row + size * 4);
    }
    return out;
  }
  // Takes coordinates within the cell, from 0 to size - 1. The + 3 selects the alpha byte. Each
  // call copies the whole cell, which is acceptable for sheets this small.
  bool Opaque(int index, int x, int y) const {
    return Cell(index)[static_cast<std::size_t>((y * size + x) * 4 + 3)] == 255;
  }
  // Empty means no pixel with alpha 255, so a cell holding only partly transparent pixels would
  // count as empty too.
  bool Empty(int index) const {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (Opaque(index, x, y)) return false;
      }
    }
    return true;
  }
  // One opaque pixel in the bottom row is enough.
  bool Grounded(int index) const {
    for (int x = 0; x < size; ++x) {
      if (Opaque(index, x, size - 1)) return true;
    }
    return false;
  }
};

// Uses EXPECT because gtest's ASSERT macros need a function returning void; the cells are
// therefore returned even when the image does not divide evenly.
Cells Load(const char* path, int size) {
  Cells cells{PngFile::Read((Resources() / path).string()), size};
  EXPECT_EQ(cells.image.width % size, 0) << path;
  EXPECT_EQ(cells.image.height % size, 0) << path;
  return cells;
}
}  // namespace

TEST(BuiltSheets, MonsterSheetHasEveryPictureTheAnimationsShow) {
  const Cells sheet = Load("Sprites/Unit/monster13x13.png", 13);
  // Base picture and number of pictures (poses and damage picture) of each kind.
  struct Kind {
    const char* name;
    int base;
    int pictures;
  };
  const Kind kinds[] = {
      {"zero", 0, 1},       {"slime", 2, 4},  {"unknown", 6, 1},   {"magma", 7, 2},     {"needle", 9, 6},
      {"ghost", 15, 2},     {"coin", 17, 1},  {"moler", 19, 6},    {"mush", 25, 5},     {"mud eye", 30, 6},
      {"bat", 38, 3},       {"cactus", 41, 3}, {"gloom", 44, 3},   {"flame", 47, 3},    {"plant", 50, 4},
      {"drill slime", 57, 8}, {"jelly", 76, 6}, {"mimic", 95, 6}, {"copter", 114, 5},
  };
  for (const auto& kind : kinds) {
    // Checked before any cell is read, so the loops below stay inside the image. The last kind
    // needs 114 + 5 = 119 cells.
    ASSERT_LE(kind.base + kind.pictures, sheet.Count()) << kind.name;
    for (int i = kind.base; i < kind.base + kind.pictures; ++i) {
      EXPECT_FALSE(sheet.Empty(i)) << kind.name << " picture " << i;
      // Feet on the bottom row; the sunk needle, mole and mud eye still show their hole or mound.
      EXPECT_TRUE(sheet.Grounded(i)) << kind.name << " picture " << i;
    }
    // Compares neighbours only: each picture must differ from the one before it, but a pose may
    // return later. Kinds with one picture skip the loop.
    for (int i = kind.base + 1; i < kind.base + kind.pictures; ++i) {
      EXPECT_NE(sheet.Cell(i), sheet.Cell(i - 1)) << kind.name << " pictures " << i - 1 << " and " << i;
    }
  }
}

TEST(BuiltSheets, EveryWeaponAndArmourIsItsOwnPicture) {
  const Cells weapons = Load("Sprites/Unit/weapon16x16.png", 16);
  const Cells armors = Load("Sprites/Unit/armor16x16.png", 16);
  // Weapons need indices 0 to 36; armour goes on to 63 for the extra looks checked at the end.
  ASSERT_GE(weapons.Count(), 37);
  ASSERT_GE(armors.Count(), 64);
  EXPECT_TRUE(weapons.Empty(0));
  for (int i = 1; i <= 36; ++i) {
    EXPECT_FALSE(weapons.Empty(i)) << "weapon " << i;
    EXPECT_TRUE(armors.Grounded(i)) << "armour " << i;
    // Starting below i compares each pair once, 36 * 35 / 2 = 630 pairs per sheet.
    for (int j = 1; j < i; ++j) {
      EXPECT_NE(weapons.Cell(i), weapons.Cell(j)) << "weapons " << j << " and " << i;
      EXPECT_NE(armors.Cell(i), armors.Cell(j)) << "armours " << j << " and " << i;
    }
  }
  // Armour 1 is switched between its two looks at 62 and 63.
  EXPECT_EQ(armors.Cell(62), armors.Cell(1));
  // Cell 62 equals cell 1, so this also proves that the second look differs from armour 1 itself.
  EXPECT_NE(armors.Cell(63), armors.Cell(62));
  EXPECT_TRUE(armors.Grounded(63));
}

// The armour's fist is where every weapon is gripped: weapons leave it clear so it shows.
TEST(BuiltSheets, WeaponsLeaveTheFistOfEveryArmourVisible) {
  const Cells weapons = Load("Sprites/Unit/weapon16x16.png", 16);
  const Cells armors = Load("Sprites/Unit/armor16x16.png", 16);
  // The fist is the 2x2 block at x 11 to 12 and y 10 to 11. Armour 0 is included because its fist
  // must be drawn as well.
  for (int a = 0; a <= 36; ++a) {
    for (int y = 10; y < 12; ++y) {
      for (int x = 11; x < 13; ++x) EXPECT_TRUE(armors.Opaque(a, x, y)) << "armour " << a << " fist at " << x << "," << y;
    }
  }
  // Starts at 1 because weapon 0 is blank and would prove nothing.
  for (int w = 1; w <= 36; ++w) {
    for (int y = 10; y < 12; ++y) {
      for (int x = 11; x < 13; ++x) EXPECT_FALSE(weapons.Opaque(w, x, y)) << "weapon " << w << " over the fist";
    }
  }
}
