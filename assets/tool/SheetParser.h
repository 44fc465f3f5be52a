#pragma once
// Reads the text source of one sheet (format in assets/README.md).
#include <stdexcept>
#include <string>
#include <string_view>

#include "Sheet.h"

namespace assettool {

// "source:line: what is wrong".
class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SheetParser {
 public:
  // Throws SheetError naming `sourceName` and the line at the first fault.
  static Sheet Parse(std::string_view text, const std::string& sourceName);
};

}  // namespace assettool
