/*
 * Steps all registered images through one shared frame counter, with mImages and mFirstCells kept
 * parallel by index.
 */
#include "world/MagmaAnimation.h"

#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"

void MagmaAnimation::AddImage(engine::Image* image, int firstCell) {
    if (image == nullptr) return;
    mImages.push_back(image);
    mFirstCells.push_back(firstCell);
    // Starting from the current frame keeps an image added late in step with the others.
    image->SetSprite(engine::Resources::LoadSprite(MAGMA_PATH, firstCell + mFrame));
}

void MagmaAnimation::Update(float deltaTime) {
    mTime += deltaTime;
    if (mTime < FRAME_TIME) return;
    // A long delta skips frames and keeps the remainder: 0.4 s advances two frames and leaves
    // about 0.07 s.
    while (mTime >= FRAME_TIME) {
        mTime -= FRAME_TIME;
        mFrame = (mFrame + 1) % FRAME_NUM;
    }
    Apply();
}

void MagmaAnimation::Apply() {
    for (size_t i = 0; i < mImages.size(); ++i) {
        mImages[i]->SetSprite(engine::Resources::LoadSprite(MAGMA_PATH, mFirstCells[i] + mFrame));
    }
}

void MagmaAnimation::RemapReferences(const engine::ReferenceMap& map) { map.Refs(mImages); }
