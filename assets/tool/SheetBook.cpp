/*
 * Keeps sheets in a map keyed by their own path. Ensure lets several callers share one sheet as
 * long as they agree on its layout, and goes through Add when the path is new.
 */
#include "SheetBook.h"

#include <stdexcept>

namespace assettool {

Sheet& SheetBook::Add(Sheet sheet) {
  // Copied first: the sheet is moved next, and the error message still needs the path.
  const std::string path = sheet.Path();
  auto [it, inserted] = mSheets.try_emplace(path, std::move(sheet));
  if (!inserted) throw std::invalid_argument("sheet " + path + " is defined twice");
  return it->second;
}

Sheet* SheetBook::Find(const std::string& path) {
  auto it = mSheets.find(path);
  return it == mSheets.end() ? nullptr : &it->second;
}

Sheet& SheetBook::Ensure(const std::string& path, int cellWidth, int cellHeight, int columns) {
  if (Sheet* found = Find(path)) {
    if (found->CellWidth() != cellWidth || found->CellHeight() != cellHeight || found->Columns() != columns) {
      throw std::invalid_argument("sheet " + path + " already exists with another cell size or column count");
    }
    return *found;
  }
  return Add(Sheet(path, cellWidth, cellHeight, columns));
}

}  // namespace assettool
