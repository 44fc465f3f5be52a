#pragma once

#include "engine/render/Camera.h"

// The camera of the tower: fixes the visible width of the world for every screen shape
// (orthographic half-height 0.1 / aspect, so the visible half-width is always 0.1 world units).
class MainCamera : public engine::Camera {
protected:
    void Awake() override;
};
