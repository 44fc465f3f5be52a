#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Label;
class ReferenceMap;
} // namespace engine

// The frame-rate banner of debug builds: hidden unless the game's debug flag is set; otherwise
// shows "FPS:<rate>", measured over at least half a second of real time.
class DebugBanner : public engine::Component {
public:
    static constexpr double MEASURE_INTERVAL = 0.5;  // seconds of real time per measurement

    DebugBanner() = default;
    explicit DebugBanner(engine::Label* textDebug) : TEXT_DEBUG(textDebug) {}
    DebugBanner(const DebugBanner&) = default;

    engine::Label* TEXT_DEBUG = nullptr;
    int mFrameCount = 0;     // frames since the last measurement
    float mPrevTime = 0.0f;  // real time of the last measurement, seconds
    float mFps = 0.0f;       // the last measured rate (0 until the first measurement)

    void UpdateDebugBanner();
    void UpdateText();

    // "FPS:" and the rate in the shortest decimal form that reads back as the same float ("60",
    // "59.88024").
    static std::string FormatFps(float fps);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void Update(float deltaTime) override;
};
