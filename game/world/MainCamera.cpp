/*
 * Sizes the view once on waking; a 1080 by 2160 screen gives aspect 0.5 and half-height 0.2.
 */
#include "world/MainCamera.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

#include <string>

void MainCamera::Awake() {
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    SetOrthographicSize(0.1f / aspect);
    engine::Log::Write("MainCamera: aspect " + std::to_string(aspect));
}
