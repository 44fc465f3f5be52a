/*
 * Translates between palette indices, RGB values and source characters around one fixed colour
 * table. Failed searches and parses return an empty optional and leave the error to the caller,
 * whereas Rgb throws on a bad index.
 */
#include "Palette.h"

namespace assettool {

namespace {
// The position in this table is the index, so the order must match the db32 constants.
constexpr std::array<std::uint32_t, Palette::kSize> kColours = {
    0x000000, 0x222034, 0x45283c, 0x663931, 0x8f563b, 0xdf7126, 0xd9a066, 0xeec39a,
    0xfbf236, 0x99e550, 0x6abe30, 0x37946e, 0x4b692f, 0x524b24, 0x323c39, 0x3f3f74,
    0x306082, 0x5b6ee1, 0x639bff, 0x5fcde4, 0xcbdbfc, 0xffffff, 0x9badb7, 0x847e87,
    0x696a6a, 0x595652, 0x76428a, 0xac3232, 0xd95763, 0xd77bba, 0x8f974a, 0x8a6f30};
}  // namespace

// The range check in at() also rejects kClear, so callers must deal with transparent pixels first.
std::uint32_t Palette::Rgb(std::uint8_t index) { return kColours.at(index); }

std::optional<std::uint8_t> Palette::Find(std::uint32_t rgb) {
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    if (kColours[i] == rgb) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> Palette::ParseHex(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

std::optional<std::uint8_t> Palette::DefaultKey(char c) {
  if (c == '.') return kClear;
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  // The letters follow the ten digits: 'a' is 10 and 'v' is 31, the last entry. Unlike in
  // ParseHex, capitals are not accepted.
  if (c >= 'a' && c <= 'v') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace assettool
