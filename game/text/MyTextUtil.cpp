/*
 * Writes label colours behind a null check; the opacity setter starts from the label's current
 * colour, so that only alpha is replaced.
 */
#include "text/MyTextUtil.h"

#include "engine/ui/Label.h"

void MyTextUtil::SetColor(engine::Label* target, float r, float g, float b, float a) {
    if (target == nullptr) return;
    target->SetColor(engine::Color{r, g, b, a});
}

void MyTextUtil::SetOpacity(engine::Label* target, float opacity) {
    if (target == nullptr) return;
    engine::Color c = target->GetColor();
    c.a = opacity;
    target->SetColor(c);
}
