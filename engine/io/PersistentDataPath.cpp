/*
 * Answers where saves go: a non-empty override wins, otherwise SDL is asked once and its answer
 * kept.
 */
#include "engine/io/PersistentDataPath.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string& Override() {
    static std::string dir;
    return dir;
}

// The size check keeps "/" whole, while "/a//" becomes "/a".
std::string StripSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

} // namespace

std::string GetPersistentDataPath() {
    if (!Override().empty()) return Override();
    // Initialised on the first call that finds no override, so a "." fallback also stays for the
    // process.
    static const std::string platformDir = [] {
        char* pref = SDL_GetPrefPath("Cindermount", "Cindermount");
        if (pref == nullptr) {
            Log::Write(std::string("no persistent data folder, using the working folder: ") + SDL_GetError());
            return std::string(".");
        }
        std::string dir = StripSlashes(pref);
        SDL_free(pref);
        return dir;
    }();
    return platformDir;
}

void SetPersistentDataPath(const std::string& dir) {
    Override() = dir.empty() ? std::string() : StripSlashes(dir);
}

} // namespace engine
