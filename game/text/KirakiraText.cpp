/*
 * Runs the shared sparkle clock on a label while enabled; the label's current alpha is passed in
 * and comes back with the new colour.
 */
#include "text/KirakiraText.h"

#include "engine/ui/Label.h"
#include "engine/core/ReferenceMap.h"
#include "text/KirakiraColor.h"

void KirakiraText::SetEnableFlg(bool flg) {
    ENABLE_FLG = flg;
    // Repeated calls keep pushing the next change back, because the count restarts whether or not
    // the flag changed.
    mKiraKiraCount = KIRAKIRA_INTERVAL;
    if (TXT_TARGET != nullptr) TXT_TARGET->SetColor(engine::Color::White());
}

void KirakiraText::Update(float deltaTime) {
    if (!ENABLE_FLG) return;
    const float alpha = TXT_TARGET != nullptr ? TXT_TARGET->GetColor().a : 1.0f;
    // The clock runs even without a target, so random numbers are still drawn.
    if (auto color = NextKirakiraColor(mKiraKiraCount, deltaTime, KIRAKIRA_INTERVAL, alpha)) {
        if (TXT_TARGET != nullptr) TXT_TARGET->SetColor(*color);
    }
}

void KirakiraText::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TXT_TARGET);
}
