#include "text/KirakiraText.h"

#include "engine/ui/Label.h"
#include "engine/core/ReferenceMap.h"
#include "world/RandomManager.h"

void KirakiraText::SetEnableFlg(bool flg) {
    ENABLE_FLG = flg;
    mKiraKiraCount = KIRAKIRA_INTERVAL;
    if (TXT_TARGET != nullptr) TXT_TARGET->SetColor(engine::Color::White());
}

void KirakiraText::Update(float deltaTime) {
    if (!ENABLE_FLG) return;
    mKiraKiraCount -= deltaTime;
    if (mKiraKiraCount >= 0.0f) return;
    // A fresh interval, not the remainder: a slow frame never queues up changes.
    mKiraKiraCount = KIRAKIRA_INTERVAL;
    RandomManager& random = RandomManager::Instance();
    const float r = random.GetFloatRand(0.5f, 1.0f);
    const float g = random.GetFloatRand(0.5f, 1.0f);
    const float b = random.GetFloatRand(0.5f, 1.0f);
    if (TXT_TARGET != nullptr) TXT_TARGET->SetColor(engine::Color{r, g, b, TXT_TARGET->GetColor().a});
}

void KirakiraText::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TXT_TARGET);
}
