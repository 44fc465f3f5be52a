#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

// The sprites of one sheet, copied out of the engine's resources on first use and kept for the
// process. The catalogues own one each; a copy lets a catalogue swap entries in place without
// touching the engine's cache.
class SpriteArray {
public:
    explicit SpriteArray(std::string path) : mPath(std::move(path)) {}

    const std::string& GetPath() const { return mPath; }

    // Loads the sheet if it is not loaded yet; true when there is at least one sprite. A sheet
    // that cannot be loaded is asked for again next time (the engine logs the failure once).
    bool Check();
    // The sprites in the sheet's order (empty when the sheet cannot be loaded).
    std::vector<engine::Sprite>& Get();
    // The sprite at index; sprite 0 for an index outside the array; the null sprite when the sheet
    // cannot be loaded.
    engine::Sprite GetOne(int index);

    // Forgets the loaded sprites (tests that clear the engine's resources).
    void Reset() { mSprites.clear(); }

private:
    std::string mPath;
    std::vector<engine::Sprite> mSprites;
};
