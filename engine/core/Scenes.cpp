/*
 * Keeps one process-wide table of scene builders and swaps the tree's contents by running one of
 * them. A valid request is stored as a name only; ApplyPending later takes it out and hands it to
 * LoadNow, which looks it up again, clears the scene nodes, records the name and runs the builder.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"

#include <map>
#include <optional>

namespace engine {
namespace {

struct Registry {
    // The transparent comparator lets find() take a string_view without building a string.
    std::map<std::string, Scenes::Builder, std::less<>> builders;
    std::optional<std::string> pending;
    std::string current;
};

Registry& Reg() {
    static Registry r;
    return r;
}

} // namespace

void Scenes::Register(std::string name, Builder builder) { Reg().builders[std::move(name)] = std::move(builder); }

bool Scenes::Has(std::string_view name) { return Reg().builders.find(name) != Reg().builders.end(); }

std::vector<std::string> Scenes::Names() {
    std::vector<std::string> out;
    for (const auto& [name, b] : Reg().builders) out.push_back(name);
    return out;
}

void Scenes::Load(std::string_view name) {
    if (!Has(name)) {
        Log::Write("Scenes: no scene named '" + std::string(name) + "'");
        return;
    }
    Reg().pending = std::string(name);
}

bool Scenes::HasPendingLoad() { return Reg().pending.has_value(); }

bool Scenes::ApplyPending(SceneTree& tree) {
    Registry& r = Reg();
    if (!r.pending) return false;
    std::string name = std::move(*r.pending);
    // Emptied before the builder runs, so a Load() made from inside it stays pending for the next
    // ApplyPending.
    r.pending.reset();
    return LoadNow(tree, name);
}

bool Scenes::LoadNow(SceneTree& tree, std::string_view name) {
    Registry& r = Reg();
    auto it = r.builders.find(name);
    if (it == r.builders.end()) {
        Log::Write("Scenes: no scene named '" + std::string(name) + "'");
        return false;
    }
    tree.ClearScene();
    // Set before the builder runs, so Current() already names the new scene there.
    r.current = it->first;
    Builder builder = it->second; // the builder may register scenes itself
    builder(tree);
    return true;
}

const std::string& Scenes::Current() { return Reg().current; }

void Scenes::ResetForTesting() {
    Registry& r = Reg();
    r.builders.clear();
    r.pending.reset();
    r.current.clear();
}

} // namespace engine
