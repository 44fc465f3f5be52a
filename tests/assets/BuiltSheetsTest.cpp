// Checks the sheets this build made: only DB32 colours, alpha fully on or off, whole cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Palette.h"
#include "PngFile.h"

namespace fs = std::filesystem;
using assettool::Palette;
using assettool::PngFile;

namespace {
fs::path Resources() { return fs::path(CM_RESOURCE_DIR); }
}  // namespace

TEST(BuiltSheets, UseOnlyThePaletteAndHardAlpha) {
  const fs::path root = Resources() / "Sprites";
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
      if (a == 0) continue;
      if (a != 255) ++partialAlpha;
      const std::uint32_t rgb = (std::uint32_t{image.rgba[i]} << 16) | (std::uint32_t{image.rgba[i + 1]} << 8) |
                                image.rgba[i + 2];
      if (!Palette::Find(rgb)) ++offPalette[rgb];
    }
    EXPECT_EQ(partialAlpha, 0) << entry.path();
    EXPECT_TRUE(offPalette.empty()) << entry.path() << " has " << offPalette.size() << " colours outside DB32";
  }
  EXPECT_GT(sheets, 0);
}

// The game cuts these sheets by the cell size in their names and indexes them directly.
TEST(BuiltSheets, UnitSheetsHaveTheCellsTheGameIndexes) {
  struct Case {
    const char* path;
    int cell;
    int minCells;
  };
  const Case cases[] = {
      {"Sprites/Unit/monster13x13.png", 13, 1},
  };
  for (const auto& c : cases) {
    const auto image = PngFile::Read((Resources() / c.path).string());
    EXPECT_EQ(image.width % c.cell, 0) << c.path;
    EXPECT_EQ(image.height % c.cell, 0) << c.path;
    const int cells = (image.width / c.cell) * (image.height / c.cell);
    EXPECT_GE(cells, c.minCells) << c.path;
  }
}
