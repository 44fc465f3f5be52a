#pragma once

#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

// Pictures loaded by resource path, relative to the resource root, without the extension:
// "Sprites/Unit/monster13x13" is <root>/Sprites/Unit/monster13x13.png.
//
// A name ending in WxH (digits, 'x', digits) is a sheet cut into W x H cells in reading order (rows
// top to bottom, each left to right); any other name is one sprite of the whole picture.
//
// The root is, in order of precedence: SetRoot() (the --resources flag), the environment variable
// CM_RESOURCE_DIR, and "../resources" next to the running binary.
//
// Everything loaded is cached for the process (until Clear()); a missing or broken file is logged
// once and gives an empty list / the null sprite.
class Resources {
public:
    static void SetRoot(std::string root);
    static const std::string& Root();

    static const std::vector<Sprite>& LoadSprites(std::string_view path);
    // The sprites already cached under path (loaded or added), without touching the disk; null if none.
    static const std::vector<Sprite>* Find(std::string_view path);
    // The cell at index of a sheet, or the null sprite when out of range.
    static Sprite LoadSprite(std::string_view path, int index = 0);

    // Registers a texture made in code under a path, as if loaded from a file (cut by the same rule).
    static const std::vector<Sprite>& AddTexture(std::string_view path, std::unique_ptr<Texture> texture);

    // The cell size encoded at the end of a name ("monster13x13" -> 13, 13); false when there is none.
    static bool ParseCellSize(std::string_view path, int& w, int& h);
    // Cuts a w x h picture into cells (reading order); whole picture when cellW/cellH are 0.
    static std::vector<IntRect> CutCells(int w, int h, int cellW, int cellH);

    static void Clear();
};

} // namespace engine
