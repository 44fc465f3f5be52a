// cm_asset_tool --sources DIR --resources DIR [--contact DIR] [--stamp FILE]
// Compiles the picture sources into sheets; exits non-zero with "file:line: reason" on a fault.
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "AssetBuild.h"

// Turns paired command-line options into an options record, loads the picture sources into a book,
// writes the results and can list the written files in a stamp. Load runs before Write, so an
// exception while loading leaves nothing written by Write and no new stamp. Bad usage returns 2, a
// caught exception 1 and success 0.
int main(int argc, char** argv) {
  assettool::AssetBuildOptions options;
  std::string stamp;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option takes a value, so this test comes before the name is checked: a lone trailing
    // word gets this message even when unknown.
    if (i + 1 >= argc) {
      std::cerr << "missing value after " << arg << "\n";
      return 2;
    }
    const std::string value = argv[++i];
    if (arg == "--sources") {
      options.sourceDir = value;
    } else if (arg == "--resources") {
      options.resourceDir = value;
    } else if (arg == "--contact") {
      options.contactDir = value;
    } else if (arg == "--stamp") {
      stamp = value;
    } else {
      std::cerr << "unknown option " << arg << "\n";
      return 2;
    }
  }
  if (options.sourceDir.empty() || options.resourceDir.empty()) {
    std::cerr << "usage: cm_asset_tool --sources DIR --resources DIR [--contact DIR] [--stamp FILE]\n";
    return 2;
  }
  try {
    const auto book = assettool::AssetBuild::Load(options);
    const auto written = assettool::AssetBuild::Write(book, options);
    if (!stamp.empty()) {
      // Truncation drops the previous list, leaving one path per line from this run.
      std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
      for (const auto& file : written) out << file << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "cm_asset_tool: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
