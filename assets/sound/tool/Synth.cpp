/*
 * Generates waveforms and envelopes sample by sample, and filters and measures finished buffers.
 * An Oscillator keeps its phase between Next calls, so the frequency may change on every sample
 * without a break in the wave, and it must be called once per output sample. Envelope::At keeps no
 * state and depends only on the time since the note began and the time it is held.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

// Band-limited step correction for the pulse edges (polyBLEP); without it high notes alias
// badly at this sample rate.
double PolyBlep(double t, double dt) {
    // t is the phase since the edge and dt the phase step per sample. The result is -1 on the edge
    // and fades to 0 one step later, mirrored before it. With dt 0 neither test holds, so nothing
    // is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

Oscillator::Oscillator(Wave wave, double duty, bool shortNoise)
    : mWave(wave), mDuty(duty), mShortNoise(shortNoise) {}

double Oscillator::Next(double freq) {
    // Half a cycle per sample is the highest pitch possible, and a negative frequency freezes the
    // phase. The limit also means one subtraction is enough to wrap.
    const double dt = std::clamp(freq / kSampleRate, 0.0, 0.5);
    double out = 0.0;
    switch (mWave) {
    case Wave::Pulse: {
        out = mPhase < mDuty ? 1.0 : -1.0;
        out += PolyBlep(mPhase, dt);
        // Shifts the phase so the falling edge lies at 0: duty 0.25 and phase 0.1 give 0.85.
        double falling = mPhase - mDuty;
        if (falling < 0.0) falling += 1.0;
        out -= PolyBlep(falling, dt);
        mPhase += dt;
        if (mPhase >= 1.0) mPhase -= 1.0;
        break;
    }
    case Wave::Triangle: {
        // The chip's triangle is a 32-step staircase: 15..0 then 0..15.
        const int step = static_cast<int>(mPhase * 32.0) & 31;
        const int level = step < 16 ? 15 - step : step - 16;
        out = level / 7.5 - 1.0;
        mPhase += dt;
        if (mPhase >= 1.0) mPhase -= 1.0;
        break;
    }
    case Wave::Noise: {
        // 15-bit shift register; the short mode taps bit 6 and gives the metallic buzz.
        mPhase += std::max(freq, 0.0) / kSampleRate;
        // The noise clock may outrun the sample rate, so several steps can fall within one sample;
        // at lower rates the last output is held.
        while (mPhase >= 1.0) {
            mPhase -= 1.0;
            const int tap = mShortNoise ? 6 : 1;
            const uint16_t bit = static_cast<uint16_t>((mLfsr ^ (mLfsr >> tap)) & 1u);
            // The new bit enters at bit 14. The register must not be zero, as zero would only
            // produce more zeros.
            mLfsr = static_cast<uint16_t>((mLfsr >> 1) | (bit << 14));
            mNoiseOut = (mLfsr & 1u) ? -1.0 : 1.0;
        }
        out = mNoiseOut;
        break;
    }
    }
    return out;
}

double Envelope::At(double t, double gate) const {
    auto held = [this](double x) {
        if (x < attack) return attack > 0.0 ? x / attack : 1.0;
        const double d = x - attack;
        if (decay <= 0.0) return sustain;
        // Quasi-exponential fall that reaches the sustain level exactly.
        const double r = std::min(d / decay, 1.0);
        // With sustain 0.5, halfway through the decay gives 0.5 + 0.5 * 0.25 = 0.625.
        return sustain + (1.0 - sustain) * (1.0 - r) * (1.0 - r);
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    if (release <= 0.0) return 0.0;
    const double r = (t - gate) / release;
    if (r >= 1.0) return 0.0;
    // Release falls from the level reached at the gate, so a note let go during its attack doesn't
    // jump.
    return held(gate) * (1.0 - r);
}

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

void OutputFilter(std::vector<float>& samples, bool circular) {
    if (samples.empty()) return;
    const double hpA = std::exp(-2.0 * std::numbers::pi * 30.0 / kSampleRate);
    const double lpA = std::exp(-2.0 * std::numbers::pi * 8000.0 / kSampleRate);
    double hpPrevIn = 0.0, hpOut = 0.0, lpOut = 0.0;
    auto run = [&](bool write) {
        for (float& s : samples) {
            const double in = s;
            hpOut = hpA * (hpOut + in - hpPrevIn);
            hpPrevIn = in;
            lpOut = (1.0 - lpA) * hpOut + lpA * lpOut;
            if (write) s = static_cast<float>(lpOut);
        }
    };
    // The first pass only brings the filter to its state at the loop's end, so the start continues
    // from there.
    if (circular) run(false);
    run(true);
}

Levels Measure(const std::vector<float>& samples) {
    Levels l;
    if (samples.empty()) return l;
    double peak = 0.0, sum = 0.0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(static_cast<double>(s)));
        sum += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    // The logarithm of zero is minus infinity; -200 stands for silence, and callers test for it.
    l.peakDb = peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
    l.rmsDb = rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
    return l;
}

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

} // namespace soundgen
