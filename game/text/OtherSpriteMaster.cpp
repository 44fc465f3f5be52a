/*
 * Forwards each call to one of four static SpriteArray objects, which do the loading, caching and
 * index checks. A sheet is loaded by whichever call reaches it first, so callers need not call a
 * Check method before a Get method. The sheets are independent: one that fails to load does not
 * affect the others.
 */
#include "text/OtherSpriteMaster.h"

// Construction only stores the paths, so no sheet is loaded during static initialisation.
SpriteArray OtherSpriteMaster::msFont8x9SpriteArray{FONT_8X9_PATH};
SpriteArray OtherSpriteMaster::msFont9x9SpriteArray{FONT_9X9_PATH};
SpriteArray OtherSpriteMaster::msFont10x12SpriteArray{FONT_10X12_PATH};
SpriteArray OtherSpriteMaster::msInputPatternSpriteArray{INPUT_PATTERN_PATH};

bool OtherSpriteMaster::CheckFont8x9SpriteArray() { return msFont8x9SpriteArray.Check(); }
// The reference is to the cached array itself, so ResetForTesting empties what a caller still
// holds.
const std::vector<engine::Sprite>& OtherSpriteMaster::GetFont8x9SpriteArray() { return msFont8x9SpriteArray.Get(); }
engine::Sprite OtherSpriteMaster::GetFont8x9Sprite(int index) { return msFont8x9SpriteArray.GetOne(index); }

bool OtherSpriteMaster::CheckFont9x9SpriteArray() { return msFont9x9SpriteArray.Check(); }
const std::vector<engine::Sprite>& OtherSpriteMaster::GetFont9x9SpriteArray() { return msFont9x9SpriteArray.Get(); }
engine::Sprite OtherSpriteMaster::GetFont9x9Sprite(int index) { return msFont9x9SpriteArray.GetOne(index); }

bool OtherSpriteMaster::CheckFont10x12SpriteArray() { return msFont10x12SpriteArray.Check(); }
const std::vector<engine::Sprite>& OtherSpriteMaster::GetFont10x12SpriteArray() {
    return msFont10x12SpriteArray.Get();
}
engine::Sprite OtherSpriteMaster::GetFont10x12Sprite(int index) { return msFont10x12SpriteArray.GetOne(index); }

bool OtherSpriteMaster::CheckInputPatternSpriteArray() { return msInputPatternSpriteArray.Check(); }
const std::vector<engine::Sprite>& OtherSpriteMaster::GetInputPatternSpriteArray() {
    return msInputPatternSpriteArray.Get();
}
engine::Sprite OtherSpriteMaster::GetInputPatternSprite(int index) { return msInputPatternSpriteArray.GetOne(index); }

// The paths stay, so the next access loads the sheet again.
void OtherSpriteMaster::ResetForTesting() {
    msFont8x9SpriteArray.Reset();
    msFont9x9SpriteArray.Reset();
    msFont10x12SpriteArray.Reset();
    msInputPatternSpriteArray.Reset();
}
