// Review only (never a game resource): the knight and monsters standing on the tower's floor and
// wall tiles, to judge at 1x that every unit reads against the stone.
#include <initializer_list>
#include <utility>

#include "GeneratorRegistry.h"

namespace {

using assettool::Canvas;
using assettool::Sheet;
using assettool::SheetBook;

constexpr int kSteps = 10;
constexpr int kStep = 12;
constexpr int kWidth = kSteps * kStep;
constexpr int kHeight = 48;
constexpr int kFloorTop = kHeight - kStep;

const Canvas* CellOf(SheetBook& book, const char* path, int index) {
  Sheet* sheet = book.Find(path);
  if (!sheet) return nullptr;
  const auto* cell = sheet->Find(index);
  return cell ? &cell->pixels : nullptr;
}

void Scene(SheetBook& book, Canvas& c, std::initializer_list<std::pair<int, int>> monsters, int weapon, int armor) {
  if (const Canvas* wall = CellOf(book, "Sprites/Stage/block12x12", 6)) {
    for (int y = 0; y < kFloorTop; y += kStep) {
      for (int x = 0; x < kWidth; x += kStep) c.Blit(*wall, x, y);
    }
  } else {
    c.FillRect(0, 0, kWidth, kFloorTop, assettool::db32::kSlate);
  }
  if (const Canvas* floor = CellOf(book, "Sprites/Stage/block12x12", 0)) {
    for (int x = 0; x < kWidth; x += kStep) c.Blit(*floor, x, kFloorTop);
  } else {
    c.FillRect(0, kFloorTop, kWidth, kStep, assettool::db32::kStone);
  }
  // The knight on step 0, monsters on the steps after him; all stand on the floor's top row.
  if (const Canvas* body = CellOf(book, "Sprites/Unit/armor16x16", armor)) c.Blit(*body, kStep / 2 - 8, kFloorTop - 16);
  if (const Canvas* held = CellOf(book, "Sprites/Unit/weapon16x16", weapon)) c.Blit(*held, kStep / 2 - 8, kFloorTop - 16);
  for (const auto& [step, picture] : monsters) {
    if (const Canvas* m = CellOf(book, "Sprites/Unit/monster13x13", picture)) {
      c.Blit(*m, step * kStep + kStep / 2 - 6, kFloorTop - 13);
    }
  }
}

void DrawReview(SheetBook& book) {
  Sheet& sheet = book.Ensure("Review/stage_scene", kWidth, kHeight, 1);
  sheet.SetReviewOnly(true);
  Scene(book, sheet.Define(0, "rest poses"), {{1, 2}, {2, 9}, {3, 19}, {4, 25}, {5, 47}, {6, 50}, {7, 95}, {8, 17}, {9, 14}}, 1, 1);
  Scene(book, sheet.Define(1, "warning poses"), {{1, 4}, {2, 10}, {3, 20}, {4, 31}, {5, 59}, {6, 51}, {7, 79}, {8, 45}, {9, 14}}, 6, 22);
  Scene(book, sheet.Define(2, "attack poses"), {{1, 15}, {2, 14}, {3, 23}, {4, 28}, {5, 62}, {6, 53}, {7, 78}, {8, 44}, {9, 99}}, 36, 33);
}

// Named to run after every generator that draws the sheets it shows.
const assettool::GeneratorRegistrar kReview("zz-review-stage", DrawReview);

}  // namespace
