/*
 * Runs the asset build from text sources to PNG files inside a temporary folder. A generator
 * registered at program start takes part in each Load, so the expected results combine what a test
 * writes as text with what that generator adds. The fixture supplies the folders and options; the
 * tests then check the merged pixels, the clash of two sources and the clash of a source with the
 * generator.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "AssetBuild.h"
#include "GeneratorRegistry.h"
#include "PngFile.h"
#include "SheetParser.h"

namespace fs = std::filesystem;
using namespace assettool;

namespace {
// Registered here, so every Load in this test program runs it after the text sources.
const GeneratorRegistrar kStripe("test-stripe", [](SheetBook& book) {
  // Tests without a Test/base sheet get null here and skip the stripe, so they can still load.
  if (Sheet* sheet = book.Find("Test/base")) sheet->Define(3, "stripe").FillRect(0, 1, 2, 1, db32::kYellow);
  book.Ensure("Test/made", 1, 1, 1).Define(0, "dot").Set(0, 0, db32::kRed);
});

class AssetBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps tests from sharing a folder.
    mRoot = fs::temp_directory_path() / ("cm_asset_build_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left; a missing folder is not an error.
    fs::remove_all(mRoot);
    fs::create_directories(mRoot / "src" / "deep");
  }
  void TearDown() override { fs::remove_all(mRoot); }
  // The temporary stream closes at the end of the statement, so the text is on file before Load
  // reads it. The folder must exist already, which is why SetUp creates deep.
  void Source(const std::string& name, const std::string& text) {
    std::ofstream(mRoot / "src" / name) << text;
  }
  AssetBuildOptions Options() const {
    return {(mRoot / "src").string(), (mRoot / "res").string(), (mRoot / "contact").string()};
  }
  fs::path mRoot;
};
}  // namespace

TEST(GeneratorRegistry, RefusesATakenNameAndListsByName) {
  // These registrations outlive the test, so their bodies do nothing and leave the sheets of later
  // tests alone.
  GeneratorRegistry::Register("test-zz", [](SheetBook&) {});
  GeneratorRegistry::Register("test-aa", [](SheetBook&) {});
  EXPECT_THROW(GeneratorRegistry::Register("test-aa", [](SheetBook&) {}), std::invalid_argument);
  const auto all = GeneratorRegistry::All();
  // Strictly less also proves that no name is listed twice.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].name, all[i].name);
}

TEST_F(AssetBuildTest, GeneratorsExtendTextSheetsAndEverySheetIsWritten) {
  Source("deep/base.sheet", "sheet Test/base\nsize 2 2\ncolumns 2\ncell 0 corner\n1.\n..\n");
  const SheetBook book = AssetBuild::Load(Options());
  const auto written = AssetBuild::Write(book, Options());
  EXPECT_EQ(written.size(), 6u);  // two sheets, each a PNG, a contact PNG and a label list

  const auto base = PngFile::Read((mRoot / "res" / "Test" / "base.png").string());
  ASSERT_EQ(base.width, 4);
  ASSERT_EQ(base.height, 4);  // cell 3 from the generator adds the second row
  // Gives the four RGBA bytes of a pixel. With 2x2 cells in two columns, cell 3 starts at (2, 2),
  // so its stripe at (0, 1) lands on (2, 3), byte (3 * 4 + 2) * 4 = 56.
  const auto px = [&](int x, int y) { return &base.rgba[static_cast<std::size_t>((y * base.width + x) * 4)]; };
  EXPECT_EQ(px(0, 0)[0], 0x22);
  EXPECT_EQ(px(0, 0)[3], 255);
  EXPECT_EQ(px(1, 0)[3], 0);
  EXPECT_EQ(px(2, 3)[0], 0xfb);  // the stripe in cell 3 at (0, 1) of the cell
  EXPECT_EQ(px(2, 3)[3], 255);
  EXPECT_TRUE(fs::exists(mRoot / "contact" / "Test" / "made.png"));
  std::ifstream labels(mRoot / "contact" / "Test" / "base.txt");
  std::string first;
  std::getline(labels, first);
  // Only cells 0 and 3 are drawn, but the count runs up to the highest index, giving 4.
  EXPECT_NE(first.find("4 cells"), std::string::npos) << first;
}

// Both sources are valid alone; only the shared sheet path makes Load throw.
TEST_F(AssetBuildTest, TwoFilesMakingOneSheetIsAnError) {
  Source("a.sheet", "sheet Test/same\nsize 1 1\ncolumns 1\ncell 0\n1\n");
  Source("b.sheet", "sheet Test/same\nsize 1 1\ncolumns 1\ncell 0\n2\n");
  EXPECT_THROW(AssetBuild::Load(Options()), SheetError);
}

// The text source makes Test/made with 2x2 cells first, then the generator asks for 1x1. The
// message must name the generator so that the clash can be traced to it.
TEST_F(AssetBuildTest, AGeneratorWithAnotherLayoutIsAnError) {
  Source("made.sheet", "sheet Test/made\nsize 2 2\ncolumns 1\ncell 0\n1.\n..\n");
  try {
    AssetBuild::Load(Options());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("test-stripe"), std::string::npos) << e.what();
  }
}
