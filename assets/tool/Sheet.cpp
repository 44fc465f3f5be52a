/*
 * Collects cells by index and pastes them into one grid picture. The constructor fixes the path,
 * cell size and column count; Define then adds cells in any order, and the row count and composed
 * size follow from the highest index. The map is ordered, so its last key gives that index
 * directly.
 */
#include "Sheet.h"

#include <stdexcept>

namespace assettool {

Sheet::Sheet(std::string path, int cellWidth, int cellHeight, int columns)
    : mPath(std::move(path)), mCellWidth(cellWidth), mCellHeight(cellHeight), mColumns(columns) {
  // Tests the member because the parameter has been moved from.
  if (!IsSafePath(mPath)) throw std::invalid_argument("bad sheet path '" + mPath + "'");
  if (cellWidth < 1 || cellHeight < 1 || cellWidth > kMaxCellSize || cellHeight > kMaxCellSize) {
    throw std::invalid_argument("cell size out of range 1.." + std::to_string(kMaxCellSize));
  }
  if (columns < 1 || columns > kMaxCells) throw std::invalid_argument("columns out of range");
}

Canvas& Sheet::Define(int index, std::string label) {
  if (index < 0 || index >= kMaxCells) {
    throw std::invalid_argument("cell index " + std::to_string(index) + " out of range 0.." +
                                std::to_string(kMaxCells - 1));
  }
  // Map nodes do not move, so the returned reference stays good while further cells are defined.
  auto [it, inserted] = mCells.try_emplace(index, SheetCell{Canvas(mCellWidth, mCellHeight), std::move(label)});
  if (!inserted) throw std::invalid_argument("cell " + std::to_string(index) + " is defined twice");
  return it->second.pixels;
}

const SheetCell* Sheet::Find(int index) const {
  auto it = mCells.find(index);
  return it == mCells.end() ? nullptr : &it->second;
}

SheetCell* Sheet::Find(int index) {
  auto it = mCells.find(index);
  return it == mCells.end() ? nullptr : &it->second;
}

int Sheet::CellCount() const { return mCells.empty() ? 0 : mCells.rbegin()->first + 1; }

// Rounds up: with 4 columns, a highest index of 5 means 6 cells, and (6 + 3) / 4 gives 2 rows.
int Sheet::Rows() const { return (CellCount() + mColumns - 1) / mColumns; }

Canvas Sheet::Compose() const {
  Canvas out(mColumns * mCellWidth, Rows() * mCellHeight);
  for (const auto& [index, cell] : mCells) {
    // Index 5 in 4 columns lands in column 1, row 1.
    out.Blit(cell.pixels, (index % mColumns) * mCellWidth, (index / mColumns) * mCellHeight);
  }
  return out;
}

bool Sheet::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  char prev = '/';
  for (char c : path) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
    if (c == '/') {
      // An empty name, as in a//b, is refused.
      if (prev == '/') return false;
    } else if (!word) {
      return false;  // no dots, so no ".." and no extension games
    }
    prev = c;
  }
  return true;
}

}  // namespace assettool
