// The option board's 18 input-pattern icons: the phone screen with its three touch areas in the
// pattern's panel layout, each area marked with what it does (hop, left/right, front/back).
//
// Panel layouts (the scene's touch areas follow the same split of the screen):
//   A  area 1 the upper half; areas 2 and 3 the lower left and lower right quarters
//   B  area 1 the lower half; areas 2 and 3 the upper left and upper right quarters
//   C  three bands from the top: areas 1, 2, 3
//   D  three columns from the left: areas 1, 2, 3
#include <array>
#include <string>

#include "../Canvas.h"
#include "../GeneratorRegistry.h"
#include "../Sheet.h"
#include "../SheetBook.h"

namespace assettool {
namespace {

enum class Act { Hop, Left, Right, Front, Back };

struct Area {
  int x, y, w, h;  // inside the 25x25 cell
};

constexpr int kSize = 25;

// The three areas of a layout, in area order.
std::array<Area, 3> Layout(char panel) {
  switch (panel) {
    case 'A': return {{{1, 1, 23, 11}, {1, 13, 11, 11}, {13, 13, 11, 11}}};
    case 'B': return {{{1, 13, 23, 11}, {1, 1, 11, 11}, {13, 1, 11, 11}}};
    case 'C': return {{{1, 1, 23, 7}, {1, 9, 23, 7}, {1, 17, 23, 7}}};
    default: return {{{1, 1, 7, 23}, {9, 1, 7, 23}, {17, 1, 7, 23}}};
  }
}

struct Pattern {
  char panel;
  std::array<Act, 3> acts;
};

constexpr Act H = Act::Hop, L = Act::Left, R = Act::Right, F = Act::Front, B = Act::Back;
constexpr Pattern kPatterns[18] = {
    {'A', {H, L, R}}, {'B', {H, L, R}}, {'C', {H, L, R}}, {'D', {H, L, R}}, {'D', {L, H, R}}, {'D', {L, R, H}},
    {'A', {H, B, F}}, {'B', {H, B, F}}, {'C', {H, B, F}}, {'D', {H, B, F}}, {'D', {B, H, F}}, {'D', {B, F, H}},
    {'A', {H, F, B}}, {'B', {H, F, B}}, {'C', {H, F, B}}, {'D', {H, F, B}}, {'D', {F, H, B}}, {'D', {F, B, H}},
};

// 5x5 marks, '#' the symbol.
using Mark = std::array<const char*, 5>;
constexpr Mark kHop = {"..#..", ".###.", "#####", "..#..", "..#.."};
constexpr Mark kLeft = {".#...", "##...", "#####", "##...", ".#..."};
constexpr Mark kRight = {"...#.", "...##", "#####", "...##", "...#."};
constexpr Mark kFront = {"####.", "#....", "###..", "#....", "#...."};
constexpr Mark kBack = {"###..", "#..#.", "###..", "#..#.", "###.."};

const Mark& MarkOf(Act a) {
  switch (a) {
    case Act::Hop: return kHop;
    case Act::Left: return kLeft;
    case Act::Right: return kRight;
    case Act::Front: return kFront;
    default: return kBack;
  }
}

// Hop areas cool blue, step areas warm brown, so the hop reads apart at a glance.
std::uint8_t FillOf(Act a) { return a == Act::Hop ? db32::kNavy : db32::kUmber; }
std::uint8_t InkOf(Act a) {
  switch (a) {
    case Act::Hop: return db32::kCyan;
    case Act::Front: return db32::kYellow;
    case Act::Back: return db32::kTan;
    default: return db32::kWhite;
  }
}

void DrawPattern(Canvas& cell, const Pattern& p) {
  cell.Fill(db32::kOutline);                       // dividers between areas
  cell.Rect(0, 0, kSize, kSize, db32::kSteel);      // the phone's edge
  const auto areas = Layout(p.panel);
  for (int i = 0; i < 3; ++i) {
    const Area& a = areas[static_cast<std::size_t>(i)];
    const Act act = p.acts[static_cast<std::size_t>(i)];
    cell.FillRect(a.x, a.y, a.w, a.h, FillOf(act));
    // Light from the top left: a brighter top row in each area.
    cell.FillRect(a.x, a.y, a.w, 1, act == Act::Hop ? db32::kBlue : db32::kBrown);
    const Mark& m = MarkOf(act);
    const int mx = a.x + (a.w - 5) / 2;
    const int my = a.y + (a.h - 5 + 1) / 2;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (m[static_cast<std::size_t>(y)][x] == '#') {
          cell.Set(mx + x + 1, my + y + 1, db32::kOutline);  // drop shadow
        }
      }
    }
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (m[static_cast<std::size_t>(y)][x] == '#') cell.Set(mx + x, my + y, InkOf(act));
      }
    }
  }
}

void BuildInputPatterns(SheetBook& book) {
  Sheet& sheet = book.Ensure("Sprites/Ui/input_pattern25x25", kSize, kSize, 6);
  for (int i = 0; i < 18; ++i) {
    const Pattern& p = kPatterns[i];
    DrawPattern(sheet.Define(i, std::string("pattern ") + std::to_string(i) + " " + p.panel), p);
  }
}

const GeneratorRegistrar kInputPatterns("input_patterns", BuildInputPatterns);

}  // namespace
}  // namespace assettool
