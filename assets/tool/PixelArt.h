#pragma once
// Pixel art written in code as rows of key characters (the same keys as the sheet sources:
// '.' clear, '0'-'9' 'a'-'v' DB32 in order), for generators that compose pictures from parts.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>

#include "Canvas.h"

namespace assettool {

class PixelArt {
 public:
  using Keys = std::map<char, std::uint8_t>;

  // Throws std::invalid_argument for rows of unequal length or an unknown character.
  // `extra` adds or overrides keys (e.g. a letter standing for "the armour's main colour").
  static Canvas FromRows(std::initializer_list<std::string_view> rows, const Keys& extra = {});
};

}  // namespace assettool
