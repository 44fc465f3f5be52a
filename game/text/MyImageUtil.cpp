/*
 * Writes image colours behind a null check; the opacity setter reads the current colour back
 * first, so that only alpha differs.
 */
#include "text/MyImageUtil.h"

#include "engine/render/Image.h"

void MyImageUtil::SetColor(engine::Image* target, float r, float g, float b, float a) {
    if (target == nullptr) return;
    target->SetColor(engine::Color{r, g, b, a});
}

void MyImageUtil::SetOpacity(engine::Image* target, float opacity) {
    if (target == nullptr) return;
    engine::Color c = target->GetColor();
    c.a = opacity;
    target->SetColor(c);
}
