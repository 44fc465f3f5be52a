#pragma once
// Generators are sheets drawn by code. Each lives in its own file in generators/ and registers
// itself with a static registrar, so adding one needs no edit anywhere else:
//
//   namespace {
//   void DrawMagma(assettool::SheetBook& book) {
//     auto& sheet = book.Ensure("Sprites/Stage/magma", 12, 12, 8);
//     auto& cell = sheet.Define(0, "magma 0");
//     cell.FillRect(0, 0, 12, 12, assettool::db32::kOrange);
//   }
//   const assettool::GeneratorRegistrar kMagma("magma", DrawMagma);
//   }  // namespace
//
// Generators run after every text source is read, in order of name; they may add cells to a
// sheet a text source started (Ensure with the same layout) or make sheets of their own.
#include <functional>
#include <string>
#include <vector>

#include "SheetBook.h"

namespace assettool {

using GeneratorFn = std::function<void(SheetBook&)>;

struct Generator {
  std::string name;
  GeneratorFn draw;
};

class GeneratorRegistry {
 public:
  // Throws std::invalid_argument when the name is taken.
  static void Register(std::string name, GeneratorFn draw);
  // Sorted by name, so the build does not depend on link order.
  static std::vector<Generator> All();
};

class GeneratorRegistrar {
 public:
  GeneratorRegistrar(std::string name, GeneratorFn draw) { GeneratorRegistry::Register(std::move(name), std::move(draw)); }
};

}  // namespace assettool
