/*
 * Replaces the label's text once, at start; without a label, nothing happens.
 */
#include "text/InitEngText.h"

#include "data/Global.h"
#include "engine/ui/Label.h"

void InitEngText::Start() {
    if (!Global::Instance().mEnglishFlg) return;
    if (auto* label = GetComponent<engine::Label>()) label->SetText(STR_ENG);
}
