/*
 * Runs the shared sparkle clock on an image while enabled, reading the target's alpha first so
 * that only red, green and blue change.
 */
#include "text/KirakiraImage.h"

#include "engine/render/Image.h"
#include "engine/core/ReferenceMap.h"
#include "text/KirakiraColor.h"

void KirakiraImage::SetEnableFlg(bool flg) {
    ENABLE_FLG = flg;
    // Each call restarts the wait, even when the flag stays the same. Without this call the count
    // starts at 0, so the first Update with time passed changes the colour.
    mKiraKiraCount = KIRAKIRA_INTERVAL;
    if (IMG_TARGET != nullptr) IMG_TARGET->SetColor(engine::Color::White());
}

void KirakiraImage::Update(float deltaTime) {
    if (!ENABLE_FLG) return;
    const float alpha = IMG_TARGET != nullptr ? IMG_TARGET->GetColor().a : 1.0f;
    if (auto color = NextKirakiraColor(mKiraKiraCount, deltaTime, KIRAKIRA_INTERVAL, alpha)) {
        if (IMG_TARGET != nullptr) IMG_TARGET->SetColor(*color);
    }
}

void KirakiraImage::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(IMG_TARGET);
}
