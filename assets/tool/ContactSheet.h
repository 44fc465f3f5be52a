#pragma once
// The review picture of a sheet: the sheet at 1x on top, then every cell enlarged on a checker,
// numbered with its index.
#include "Canvas.h"
#include "Sheet.h"

namespace assettool {

class ContactSheet {
 public:
  static Canvas Build(const Sheet& sheet);
  // Whole-number enlargement that makes a cell about 60 pixels across (at least 2x).
  static int ScaleFor(const Sheet& sheet);
};

}  // namespace assettool
