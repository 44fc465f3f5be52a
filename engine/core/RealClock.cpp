/*
 * Measures the seconds since the last tick on a steady clock, clamps them and adds the result to
 * mNow.
 */
#include "engine/core/RealClock.h"

#include <algorithm>

namespace engine {

float RealClock::Tick() {
    const Steady::time_point now = Steady::now();
    float dt = 0.0f;
    if (mStarted) dt = std::chrono::duration<float>(now - mLast).count();
    mStarted = true;
    mLast = now;
    dt = std::clamp(dt, 0.0f, mMaxDelta);
    mNow += dt;
    return dt;
}

} // namespace engine
