#pragma once

#include "engine/core/Clock.h"

namespace engine {

// Every tick advances by exactly the step (seconds), whatever the wall clock does: scripted and
// headless runs give the same frames on every machine.
class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(float step) : mStep(step) {}
    float Tick() override {
        mNow += mStep;
        return mStep;
    }
    float Step() const { return mStep; }

private:
    float mStep;
};

} // namespace engine
