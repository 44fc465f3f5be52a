#pragma once
// The one palette every picture uses (DB32), plus the character keys of the text sources.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace assettool {

// Palette indices by the colour they hold; generators draw with these.
namespace db32 {
inline constexpr std::uint8_t kBlack = 0;      // 000000
inline constexpr std::uint8_t kOutline = 1;    // 222034
inline constexpr std::uint8_t kPlum = 2;       // 45283c
inline constexpr std::uint8_t kUmber = 3;      // 663931
inline constexpr std::uint8_t kBrown = 4;      // 8f563b
inline constexpr std::uint8_t kOrange = 5;     // df7126
inline constexpr std::uint8_t kTan = 6;        // d9a066
inline constexpr std::uint8_t kSkin = 7;       // eec39a
inline constexpr std::uint8_t kYellow = 8;     // fbf236
inline constexpr std::uint8_t kLime = 9;       // 99e550
inline constexpr std::uint8_t kGreen = 10;     // 6abe30
inline constexpr std::uint8_t kTeal = 11;      // 37946e
inline constexpr std::uint8_t kOlive = 12;     // 4b692f
inline constexpr std::uint8_t kMud = 13;       // 524b24
inline constexpr std::uint8_t kSlate = 14;     // 323c39
inline constexpr std::uint8_t kIndigo = 15;    // 3f3f74
inline constexpr std::uint8_t kNavy = 16;      // 306082
inline constexpr std::uint8_t kBlue = 17;      // 5b6ee1
inline constexpr std::uint8_t kSky = 18;       // 639bff
inline constexpr std::uint8_t kCyan = 19;      // 5fcde4
inline constexpr std::uint8_t kIce = 20;       // cbdbfc
inline constexpr std::uint8_t kWhite = 21;     // ffffff
inline constexpr std::uint8_t kSteel = 22;     // 9badb7
inline constexpr std::uint8_t kGrey = 23;      // 847e87
inline constexpr std::uint8_t kIron = 24;      // 696a6a
inline constexpr std::uint8_t kStone = 25;     // 595652
inline constexpr std::uint8_t kPurple = 26;    // 76428a
inline constexpr std::uint8_t kRed = 27;       // ac3232
inline constexpr std::uint8_t kPink = 28;      // d95763
inline constexpr std::uint8_t kMagenta = 29;   // d77bba
inline constexpr std::uint8_t kMoss = 30;      // 8f974a
inline constexpr std::uint8_t kOchre = 31;     // 8a6f30
}  // namespace db32

class Palette {
 public:
  static constexpr int kSize = 32;
  // Marks a transparent pixel; every other pixel value is a palette index below kSize.
  static constexpr std::uint8_t kClear = 0xFF;

  // 0xRRGGBB of a palette index (0..31).
  static std::uint32_t Rgb(std::uint8_t index);
  // The index of an exact DB32 colour, or nothing when the colour is not in the palette.
  static std::optional<std::uint8_t> Find(std::uint32_t rgb);
  // "3f3f74" -> 0x3f3f74; nothing when it is not six hex digits.
  static std::optional<std::uint32_t> ParseHex(std::string_view text);
  // The default key of a source character: '.' clear, '0'-'9' and 'a'-'v' the palette in order.
  static std::optional<std::uint8_t> DefaultKey(char c);
};

}  // namespace assettool
