#include "text/KirakiraImage.h"

#include "engine/render/Image.h"
#include "engine/core/ReferenceMap.h"
#include "world/RandomManager.h"

void KirakiraImage::SetEnableFlg(bool flg) {
    ENABLE_FLG = flg;
    mKiraKiraCount = KIRAKIRA_INTERVAL;
    if (IMG_TARGET != nullptr) IMG_TARGET->SetColor(engine::Color::White());
}

void KirakiraImage::Update(float deltaTime) {
    if (!ENABLE_FLG) return;
    mKiraKiraCount -= deltaTime;
    if (mKiraKiraCount >= 0.0f) return;
    // A fresh interval, not the remainder: a slow frame never queues up changes.
    mKiraKiraCount = KIRAKIRA_INTERVAL;
    RandomManager& random = RandomManager::Instance();
    const float r = random.GetFloatRand(0.5f, 1.0f);
    const float g = random.GetFloatRand(0.5f, 1.0f);
    const float b = random.GetFloatRand(0.5f, 1.0f);
    if (IMG_TARGET != nullptr) IMG_TARGET->SetColor(engine::Color{r, g, b, IMG_TARGET->GetColor().a});
}

void KirakiraImage::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(IMG_TARGET);
}
