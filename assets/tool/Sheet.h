#pragma once
// One sprite sheet: equal cells laid out row by row, `columns` to a row.
#include <map>
#include <string>

#include "Canvas.h"

namespace assettool {

struct SheetCell {
  Canvas pixels;
  std::string label;
};

class Sheet {
 public:
  static constexpr int kMaxCellSize = 256;
  static constexpr int kMaxCells = 4096;

  // Throws std::invalid_argument for an unsafe path or sizes out of range.
  Sheet(std::string path, int cellWidth, int cellHeight, int columns);

  const std::string& Path() const { return mPath; }
  int CellWidth() const { return mCellWidth; }
  int CellHeight() const { return mCellHeight; }
  int Columns() const { return mColumns; }
  // A review-only sheet goes to the contact sheets, never to the game's resources.
  bool ReviewOnly() const { return mReviewOnly; }
  void SetReviewOnly(bool reviewOnly) { mReviewOnly = reviewOnly; }

  // A new transparent cell to draw in; throws when the index is out of range or already defined.
  Canvas& Define(int index, std::string label);
  const SheetCell* Find(int index) const;
  SheetCell* Find(int index);
  const std::map<int, SheetCell>& Cells() const { return mCells; }
  // Highest defined index + 1 (0 when empty); the sheet's rows follow from it.
  int CellCount() const;
  int Rows() const;
  // The whole sheet as one picture; cells never given stay transparent.
  Canvas Compose() const;

  // A sheet path is relative and made of letters, digits, '_', '-' and '/' between names.
  static bool IsSafePath(const std::string& path);

 private:
  std::string mPath;
  int mCellWidth;
  int mCellHeight;
  int mColumns;
  bool mReviewOnly = false;
  std::map<int, SheetCell> mCells;
};

}  // namespace assettool
