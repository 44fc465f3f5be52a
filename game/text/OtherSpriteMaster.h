#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "text/SpriteArray.h"

// The font sheets and the input-pattern icons, each loaded on first use and kept for the process.
//   Check...   loads if needed; true when the sheet gave sprites
//   Get...Array  the sprites in the sheet's order (empty when the sheet cannot be loaded)
//   Get...Sprite the sprite at index; sprite 0 for an index outside the sheet; the null sprite when
//                the sheet cannot be loaded
// Sprites stay valid as long as the engine's resources are not cleared.
class OtherSpriteMaster {
public:
    static constexpr const char* FONT_8X9_PATH = "Sprites/Ui/font_8x9";
    static constexpr const char* FONT_9X9_PATH = "Sprites/Ui/font_9x9";
    static constexpr const char* FONT_10X12_PATH = "Sprites/Ui/font_10x12";
    static constexpr const char* INPUT_PATTERN_PATH = "Sprites/Ui/input_pattern25x25";

    static bool CheckFont8x9SpriteArray();
    static const std::vector<engine::Sprite>& GetFont8x9SpriteArray();
    static engine::Sprite GetFont8x9Sprite(int index);

    static bool CheckFont9x9SpriteArray();
    static const std::vector<engine::Sprite>& GetFont9x9SpriteArray();
    static engine::Sprite GetFont9x9Sprite(int index);

    static bool CheckFont10x12SpriteArray();
    static const std::vector<engine::Sprite>& GetFont10x12SpriteArray();
    static engine::Sprite GetFont10x12Sprite(int index);

    // Indexed by input pattern 0..17.
    static bool CheckInputPatternSpriteArray();
    static const std::vector<engine::Sprite>& GetInputPatternSpriteArray();
    static engine::Sprite GetInputPatternSprite(int index);

    // Forgets every loaded array (tests that clear the engine's resources).
    static void ResetForTesting();

private:
    static SpriteArray msFont8x9SpriteArray;
    static SpriteArray msFont9x9SpriteArray;
    static SpriteArray msFont10x12SpriteArray;
    static SpriteArray msInputPatternSpriteArray;
};
