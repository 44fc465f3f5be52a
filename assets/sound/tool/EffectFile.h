#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

// A sound effect: one or more layers, each a single synthesised voice, mixed and normalised to
// a target peak. Text format in assets/sound/README.md.
class EffectFile {
public:
    struct Layer {
        Wave wave = Wave::Pulse;
        double duty = 0.5;
        bool shortNoise = false;
        double freq = 440.0;        // Hz (noise: register clock rate)
        double slide = 0.0;         // semitones per second
        double slideAccel = 0.0;    // semitones per second, per second
        double vibrato = 0.0;       // depth in semitones
        double vibratoRate = 0.0;   // Hz
        std::vector<double> arp;    // semitone offsets stepped through in order
        double arpStep = 0.05;      // seconds per arpeggio step
        bool arpLoop = false;
        double noise = 0.0;         // share of noise mixed into a tonal layer, 0..1
        double noiseRate = 8000.0;
        double attack = 0.002;
        double sustain = 0.05;
        double decay = 0.1;
        double volume = 1.0;
        double delay = 0.0;
        int line = 0;

        double Length() const { return delay + attack + sustain + decay; }
    };

    // Throws std::runtime_error("<name>:<line>: ...") on a malformed file.
    static EffectFile Parse(const std::string& name, const std::string& text);

    // The mixed, filtered clip normalised to `mPeakDb`.
    std::vector<float> Render() const;
    double Length() const;

    std::vector<Layer> mLayers;
    double mPeakDb = -2.0;
};

} // namespace soundgen
