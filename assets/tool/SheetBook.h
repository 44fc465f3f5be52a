#pragma once
// Every sheet of one build, by path: the text sources fill it first, then the generators.
#include <map>
#include <string>

#include "Sheet.h"

namespace assettool {

class SheetBook {
 public:
  // Throws when a sheet with that path is already in the book.
  Sheet& Add(Sheet sheet);
  Sheet* Find(const std::string& path);
  // The sheet at `path`, made empty if missing; throws if it exists with another layout.
  Sheet& Ensure(const std::string& path, int cellWidth, int cellHeight, int columns);
  const std::map<std::string, Sheet>& All() const { return mSheets; }

 private:
  std::map<std::string, Sheet> mSheets;
};

}  // namespace assettool
