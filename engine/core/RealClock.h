#pragma once

#include "engine/core/Clock.h"

#include <chrono>

namespace engine {

// Wall-clock frame times. The first tick (and the first after Resync) returns 0. A delta is capped at MaxDelta (1/3 s by default)
// so that a stall (a debugger, the app coming back from the background) does not jump the game.
class RealClock final : public Clock {
public:
    explicit RealClock(float maxDelta = 1.0f / 3.0f) : mMaxDelta(maxDelta) {}
    float Tick() override;
    void Resync() override { mStarted = false; }

private:
    using Steady = std::chrono::steady_clock;
    float mMaxDelta;
    bool mStarted = false;
    Steady::time_point mLast{};
};

} // namespace engine
