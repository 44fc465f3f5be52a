/*
 * Treats an empty array as not loaded; Get and GetOne both go through Check, so either can be the
 * first call.
 */
#include "text/SpriteArray.h"

#include "engine/render/Resources.h"

bool SpriteArray::Check() {
    if (mSprites.empty()) mSprites = engine::Resources::LoadSprites(mPath);
    return !mSprites.empty();
}

std::vector<engine::Sprite>& SpriteArray::Get() {
    Check();
    return mSprites;
}

engine::Sprite SpriteArray::GetOne(int index) {
    if (!Check()) return engine::Sprite{};
    // front() is valid here because Check has ruled out an empty array.
    if (index < 0 || static_cast<size_t>(index) >= mSprites.size()) return mSprites.front();
    return mSprites[static_cast<size_t>(index)];
}
