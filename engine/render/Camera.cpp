/*
 * Reduces the camera settings to one uniform scale, pushed before the children draw and popped
 * after them.
 */
#include "engine/render/Camera.h"

#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"

namespace engine {

float Camera::ViewScale() const {
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    if (mOrthoSize <= 0.0f || aspect <= 0.0f) return 1.0f;
    // With the defaults, aspect 0.5625 and canvas width 144: 72 / 0.1 = 720, then 720 * 0.2 / 144
    // = 1.
    const float canvasPerWorldUnit = (Screen::CanvasWidth() * 0.5f) / (mOrthoSize * aspect);
    return canvasPerWorldUnit * (mWorldCanvasWidth / Screen::CanvasWidth());
}

void Camera::Draw(DrawList& list) {
    const float k = ViewScale();
    Affine view;
    view.a = k;
    view.d = k;
    list.PushView(view);
}

void Camera::DrawAfterChildren(DrawList& list) { list.PopView(); }

} // namespace engine
