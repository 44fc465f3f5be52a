/*
 * Feeds small sheet texts to SheetParser::Parse and checks either the Sheet that comes back or the
 * message of the SheetError it throws. Good text is checked down to single pixels, labels and
 * copied cells. Faults are listed in tables that pair a text with a fragment of the expected
 * message, and faults in the body must also name their line. A faulty text that parses is recorded
 * with ADD_FAILURE, so the remaining rows of the table still run.
 */
#include <gtest/gtest.h>

#include <string>

#include "SheetParser.h"

using assettool::Palette;
using assettool::Sheet;
using assettool::SheetError;
using assettool::SheetParser;

namespace {
// Cells 0 and 5 are drawn, while 2, 3 and 6 are copies. Cells 1 and 4 are left undefined on
// purpose, and '_' is declared as a second way to write a clear pixel beside '.'.
const char* const kGood = R"(# a test sheet
sheet Sprites/Test/tiny   # trailing comment
size 3 2
columns 4
key X 3f3f74
key _ none
cell 0 left arrow   # label keeps its words
1X.
lv_

cell 5
.8.
...
copy 2 from 0 flipx
copy 3 from 0 flipy
copy 6 from 5
)";
}  // namespace

TEST(SheetParser, ReadsKeysCellsCopiesAndComments) {
  const Sheet sheet = SheetParser::Parse(kGood, "good.sheet");
  EXPECT_EQ(sheet.Path(), "Sprites/Test/tiny");
  EXPECT_EQ(sheet.CellWidth(), 3);
  EXPECT_EQ(sheet.CellHeight(), 2);
  EXPECT_EQ(sheet.Columns(), 4);
  // The count is the highest index plus one, 6 + 1, not the five cells defined. Seven cells in
  // four columns then need two rows.
  EXPECT_EQ(sheet.CellCount(), 7);
  EXPECT_EQ(sheet.Rows(), 2);

  const auto* left = sheet.Find(0);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->label, "left arrow");
  // A digit stands for its own palette index, so '1' reads as 1 and the '8' in cell 5 as 8.
  EXPECT_EQ(left->pixels.At(0, 0), 1);
  EXPECT_EQ(left->pixels.At(1, 0), 15);  // X -> 3f3f74
  EXPECT_EQ(left->pixels.At(2, 0), Palette::kClear);
  EXPECT_EQ(left->pixels.At(0, 1), 21);  // l -> ffffff
  EXPECT_EQ(left->pixels.At(1, 1), 31);  // v -> 8a6f30
  EXPECT_EQ(left->pixels.At(2, 1), Palette::kClear);

  const auto* flipped = sheet.Find(2);
  ASSERT_NE(flipped, nullptr);
  EXPECT_EQ(flipped->pixels, left->pixels.FlippedX());
  // A flipped copy takes the label of its source with the mode added in brackets.
  EXPECT_EQ(flipped->label, "left arrow (flipx)");
  ASSERT_NE(sheet.Find(3), nullptr);
  EXPECT_EQ(sheet.Find(3)->pixels, left->pixels.FlippedY());
  ASSERT_NE(sheet.Find(6), nullptr);
  EXPECT_EQ(sheet.Find(6)->pixels.At(1, 0), 8);
  // Index 1 lies below CellCount but was not defined, so Find gives null for gaps and callers must
  // check.
  EXPECT_EQ(sheet.Find(1), nullptr);
}

TEST(SheetParser, KeepsRowsThatLookLikeDirectives) {
  // 'c', 'e', 'l' are colour keys, so "cell" inside a cell is a row of pixels.
  const Sheet sheet = SheetParser::Parse("sheet a\nsize 4 2\ncolumns 1\ncell 0\ncell\nlace\n", "rows.sheet");
  ASSERT_NE(sheet.Find(0), nullptr);
  // The first row reads c, e, l, l as 12, 14, 21, 21. The second row ends in 'e', which gives 14
  // at (3, 1).
  EXPECT_EQ(sheet.Find(0)->pixels.At(0, 0), 12);
  EXPECT_EQ(sheet.Find(0)->pixels.At(3, 0), 21);
  EXPECT_EQ(sheet.Find(0)->pixels.At(3, 1), 14);
}

TEST(SheetParser, ReportsTheFileLineAndReasonOfEachFault) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const std::string head = "sheet a\nsize 2 1\ncolumns 2\n";  // lines 1-3
  const Case cases[] = {
      {"cell 0\n..\n", 0, ""},  // valid baseline
      {"cell 0\n...\n", 5, "has 3 characters, expected 2"},
      {"cell 0\n.Z\n", 5, "unknown pixel character 'Z'"},
      {"cell 0\n", 5, "ends after 0 of 1 rows"},
      {"key X 123456\n", 4, "not in the DB32 palette"},
      {"key X 12345\n", 4, "not six hex digits"},
      {"key # 000000\n", 4, "usage: key"},  // '#' after a blank starts a comment
      {"key ## 000000\n", 4, "usage: key"},
      {"cell 0\n..\ncell 0\n..\n", 6, "defined twice"},
      {"cell x\n", 4, "is not a number"},
      {"cell 4096\n..\n", 4, "out of range"},
      {"copy 1 from 0\n", 4, "not defined above"},
      {"cell 0\n..\ncopy 1 from 0 spin\n", 6, "unknown copy mode"},
      {"frame 0\n", 4, "unknown line 'frame'"},
      {"size 3 3\n", 4, "given twice"},
      {"sheet b\n", 4, "one sheet per file"},
  };
  for (const auto& c : cases) {
    const std::string text = head + c.text;
    if (c.line == 0) {
      EXPECT_NO_THROW(SheetParser::Parse(text, "t.sheet"));
      continue;
    }
    try {
      SheetParser::Parse(text, "t.sheet");
      ADD_FAILURE() << "no error for:\n" << c.text;
    } catch (const SheetError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("t.sheet:" + std::to_string(c.line) + ":"), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

TEST(SheetParser, RejectsAHeaderThatIsMissingOrUnsafe) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Several of these texts also lack later header lines. They expect a bad value to be reported
  // before a missing line, and an empty text to be reported for its missing 'sheet' line first.
  const Case cases[] = {
      {"size 2 2\ncolumns 1\ncell 0\n..\n..\n", "needs a 'sheet' line"},
      {"sheet a\ncolumns 1\ncell 0\n", "needs a 'size' line"},
      {"sheet a\nsize 2 2\ncell 0\n", "needs a 'columns' line"},
      {"sheet ../../etc/x\n", "must be relative"},
      {"sheet /tmp/x\n", "must be relative"},
      {"sheet a\nsize 0 2\n", "cell size must be"},
      {"sheet a\nsize 2 999\n", "cell size must be"},
      {"sheet a\ncolumns 0\n", "columns must be"},
      {"", "needs a 'sheet' line"},
  };
  for (const auto& c : cases) {
    try {
      SheetParser::Parse(c.text, "h.sheet");
      ADD_FAILURE() << "no error for:\n" << c.text;
    } catch (const SheetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}
