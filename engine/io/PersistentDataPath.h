#pragma once

#include <string>

namespace engine {

// The directory where the game keeps its save files, without a trailing slash.
// By default the platform's per-user data folder for org "Cindermount", app "Cindermount"
// (SDL_GetPrefPath, which also creates it); SetPersistentDataPath overrides it (--data-dir, tests).
// Falls back to "." when the platform gives none.
std::string GetPersistentDataPath();

// Overrides the directory for the rest of the process; an empty string returns to the default.
// Set it before the save store is first used: paths are built once.
void SetPersistentDataPath(const std::string& dir);

} // namespace engine
