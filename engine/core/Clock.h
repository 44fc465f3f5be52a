#pragma once

namespace engine {

// The source of frame times. Tick() is called once per frame and returns that frame's delta time in
// seconds; Now() is the sum of all deltas so far.
class Clock {
public:
    virtual ~Clock() = default;
    virtual float Tick() = 0;
    // Forgets the time since the last tick (after the app was in the background).
    virtual void Resync() {}
    double Now() const { return mNow; }

protected:
    double mNow = 0.0;
};

} // namespace engine
