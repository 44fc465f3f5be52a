// Any text either parses into a sheet whose cells fit its layout, or fails with SheetError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SheetParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const assettool::Sheet sheet = assettool::SheetParser::Parse(text, "fuzz.sheet");
    for (const auto& [index, cell] : sheet.Cells()) {
      // Aborting turns a broken rule into a crash. A thrown SheetError would be caught below and
      // count as a normal rejection.
      if (index < 0 || index >= assettool::Sheet::kMaxCells) std::abort();
      if (cell.pixels.Width() != sheet.CellWidth() || cell.pixels.Height() != sheet.CellHeight()) std::abort();
      for (std::uint8_t v : cell.pixels.Pixels()) {
        if (v >= assettool::Palette::kSize && v != assettool::Palette::kClear) std::abort();
      }
    }
    // Composing is tried only when there is a cell to draw. The picture is thrown away, and a
    // SheetError from here is accepted like one from Parse.
    if (sheet.CellCount() > 0) (void)sheet.Compose();
  } catch (const assettool::SheetError&) {
  }
  return 0;
}
