#pragma once

#include <cstdint>

namespace engine {

// Frame timing as the game sees it. Updated by App once per frame.
class Time {
public:
    // Delta time of the current frame, seconds.
    static float DeltaTime() { return sDelta; }
    // Game time since start, seconds (sum of deltas).
    static double TimeSinceStart() { return sNow; }
    // Frames completed since start.
    static std::uint64_t FrameCount() { return sFrames; }
    // A monotonic time in seconds for guards that must not depend on frame times. In a fixed-step
    // run it follows the fixed clock, so that automation stays reproducible.
    static double Monotonic();

    // Set by App (and tests).
    static void SetFrame(float delta, double now, std::uint64_t frames) {
        sDelta = delta;
        sNow = now;
        sFrames = frames;
    }
    static void SetFixedStep(bool fixed) { sFixed = fixed; }

private:
    static inline float sDelta = 0.0f;
    static inline double sNow = 0.0;
    static inline std::uint64_t sFrames = 0;
    static inline bool sFixed = false;
};

} // namespace engine
