#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/input/IPointerHandler.h"

// One touch area of a panel: fires on the pointer going down, not on release, so a quick
// rhythm of taps is not slowed by waiting for each finger to lift. The hit area is the raycast
// image on the same node.
class TouchArea : public engine::Component, public engine::IPointerHandler {
public:
    using Handler = std::function<void()>;

    TouchArea() = default;
    explicit TouchArea(Handler handler) : mHandler(std::move(handler)) {}
    TouchArea(const TouchArea&) = default;

    void SetHandler(Handler handler) { mHandler = std::move(handler); }
    void Press() {
        if (mHandler) mHandler();
    }

    void OnPointerDown(const engine::PointerEvent& /*e*/) override { Press(); }

private:
    Handler mHandler;
};
