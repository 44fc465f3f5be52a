/*
 * Turns sheet sources into PNG files in two steps that meet in a SheetBook. Load fills the book
 * from the text sources and then lets the registered generators draw into it; Write composes each
 * sheet and saves it, with an optional contact picture and label list. A fault in either step
 * throws and ends the run, so files saved before a fault in Write stay on disk.
 */
#include "AssetBuild.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ContactSheet.h"
#include "GeneratorRegistry.h"
#include "PngFile.h"
#include "SheetParser.h"

namespace assettool {

namespace fs = std::filesystem;

namespace {
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Tested after the insertion, so a failed open and a failed write end in the same exception.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}
}  // namespace

SheetBook AssetBuild::Load(const AssetBuildOptions& options) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::recursive_directory_iterator(options.sourceDir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".sheet") sources.push_back(entry.path());
  }
  // Directory iteration has no specified order. Sorting fixes the order of parsing, and with it
  // which of two clashing files gets reported.
  std::sort(sources.begin(), sources.end());

  SheetBook book;
  for (const auto& path : sources) {
    Sheet sheet = SheetParser::Parse(ReadText(path), path.string());
    if (book.Find(sheet.Path())) {
      throw SheetError(path.string() + ": sheet " + sheet.Path() + " is already made by another file");
    }
    book.Add(std::move(sheet));
  }
  for (const auto& generator : GeneratorRegistry::All()) {
    try {
      generator.draw(book);
    } catch (const std::exception& e) {
      // The original exception type is lost here: callers get a runtime_error with the generator's
      // name in front of the message.
      throw std::runtime_error("generator '" + generator.name + "': " + e.what());
    }
  }
  return book;
}

std::vector<std::string> AssetBuild::Write(const SheetBook& book, const AssetBuildOptions& options) {
  std::vector<std::string> written;
  for (const auto& [path, sheet] : book.All()) {
    // This stands before the review-only test, so an empty review sheet is refused too.
    if (sheet.CellCount() == 0) throw std::runtime_error("sheet " + path + " has no cells");
    if (!sheet.ReviewOnly()) {
      const fs::path png = fs::path(options.resourceDir) / (path + ".png");
      // A sheet path can hold folders, as in Sprites/Stage/magma, and these must exist before the
      // PNG is written.
      fs::create_directories(png.parent_path());
      PngFile::Write(png.string(), sheet.Compose());
      written.push_back(png.string());
    }
    // With contact sheets off, a review-only sheet is skipped without writing a file.
    if (options.contactDir.empty()) continue;

    const fs::path contact = fs::path(options.contactDir) / (path + ".png");
    fs::create_directories(contact.parent_path());
    PngFile::Write(contact.string(), ContactSheet::Build(sheet));
    written.push_back(contact.string());
    std::ostringstream labels;
    labels << path << "  " << sheet.CellWidth() << "x" << sheet.CellHeight() << ", " << sheet.Columns()
           << " columns, " << sheet.CellCount() << " cells\n";
    for (const auto& [index, cell] : sheet.Cells()) labels << index << "\t" << cell.label << "\n";
    const fs::path txt = fs::path(options.contactDir) / (path + ".txt");
    WriteText(txt, labels.str());
    written.push_back(txt.string());
  }
  return written;
}

}  // namespace assettool
