#pragma once

#include <cstdint>
#include <vector>

// Sound building blocks shared by the effect and music renderers: oscillators in the manner of
// an 8-bit console's sound chip, an envelope, the output filter and level helpers.
namespace soundgen {

constexpr int kSampleRate = 22050;

enum class Wave { Pulse, Triangle, Noise };

// One oscillator voice. Phase starts at zero for every note, so a note sounds the same wherever
// it lands in a track (the loop seam relies on that).
class Oscillator {
public:
    Oscillator(Wave wave, double duty, bool shortNoise);

    // Next sample in -1..1. For pulse and triangle `freq` is the pitch in Hz; for noise it is the
    // rate at which the noise register is clocked.
    double Next(double freq);
    void SetDuty(double duty) { mDuty = duty; }

private:
    Wave mWave;
    double mDuty;
    bool mShortNoise;
    double mPhase = 0.0;
    uint16_t mLfsr = 1;
    double mNoiseOut = 1.0;
};

// Attack (linear rise), decay towards the sustain level, hold until the gate closes, then a
// linear release. All times in seconds.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;

    // Level at time t after the note start, for a gate that stays open for `gate` seconds.
    double At(double t, double gate) const;
    double Length(double gate) const { return gate + release; }
};

double MidiToHz(double note);

// Console-like output stage: a high-pass that removes the offset of narrow pulses and a gentle
// low-pass that takes the edge off the square waves. With `circular` the filter state is first
// run over the buffer once, so a looping clip starts in the state its end leaves behind.
void OutputFilter(std::vector<float>& samples, bool circular);

struct Levels {
    double peakDb = -200.0;
    double rmsDb = -200.0;
};
Levels Measure(const std::vector<float>& samples);
double DbToGain(double db);

} // namespace soundgen
