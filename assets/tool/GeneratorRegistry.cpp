#include "GeneratorRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace assettool {

namespace {
// A function-local static, so registrars in other files can run before anything here.
std::vector<Generator>& Entries() {
  static std::vector<Generator> entries;
  return entries;
}
}  // namespace

void GeneratorRegistry::Register(std::string name, GeneratorFn draw) {
  auto& entries = Entries();
  for (const auto& g : entries) {
    if (g.name == name) throw std::invalid_argument("generator '" + name + "' registered twice");
  }
  entries.push_back(Generator{std::move(name), std::move(draw)});
}

std::vector<Generator> GeneratorRegistry::All() {
  std::vector<Generator> out = Entries();
  std::sort(out.begin(), out.end(), [](const Generator& a, const Generator& b) { return a.name < b.name; });
  return out;
}

}  // namespace assettool
