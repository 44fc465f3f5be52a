#pragma once
// One run of the tool: read every *.sheet under the sources, run the generators, write
// resources/<sheet>.png and contact/<sheet>.png (+ .txt with the cell labels).
#include <string>
#include <vector>

#include "SheetBook.h"

namespace assettool {

struct AssetBuildOptions {
  std::string sourceDir;    // searched recursively for *.sheet, in path order
  std::string resourceDir;  // <build>/resources
  std::string contactDir;   // <build>/contact; empty to skip the contact sheets
};

class AssetBuild {
 public:
  // Reads sources and runs generators; throws SheetError or std::exception on the first fault.
  static SheetBook Load(const AssetBuildOptions& options);
  // Writes every sheet; returns the files written.
  static std::vector<std::string> Write(const SheetBook& book, const AssetBuildOptions& options);
};

}  // namespace assettool
