#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

// A chiptune score: a few voices (pulse, triangle, noise drums), each a line of MML-like notes,
// rendered and normalised to a target loudness. A looping song folds the ringing tail of its
// last notes back into its start, so the clip loops without a click. Format in
// assets/sound/README.md.
class SongFile {
public:
    // Whole note = 192 ticks, so triplets and 32nds divide evenly.
    static constexpr int64_t kTicksPerWhole = 192;

    struct Note {
        int64_t start = 0;          // ticks
        int64_t length = 0;         // ticks
        int64_t gate = 0;           // ticks actually sounded
        std::vector<int> pitches;   // MIDI notes; more than one is an arpeggiated chord
        char drum = 0;              // noise voices: k s h x t
        double velocity = 1.0;      // 0..1
        double duty = 0.5;
    };

    struct Voice {
        std::string name;
        Wave wave = Wave::Pulse;
        double duty = 0.5;
        double volume = 0.3;
        Envelope envelope;
        double vibrato = 0.0;       // semitones
        double vibratoRate = 5.0;   // Hz
        double vibratoDelay = 0.25; // seconds into a note before the vibrato starts
        double arpStep = 1.0 / 60.0;
        int transpose = 0;
        std::vector<Note> notes;
        int64_t lengthTicks = 0;
    };

    // Throws std::runtime_error("<name>:<line>: ...") on a malformed score.
    static SongFile Parse(const std::string& name, const std::string& text);

    // Mixed and filtered, not yet normalised. `passes` > 1 renders the score that many times in
    // a row without folding (used to check the seam against continuous playback).
    std::vector<float> RenderRaw(int passes) const;
    // The clip as shipped: one pass, folded when looping, normalised.
    std::vector<float> Render() const;
    // Gain that brings a rendered clip to the target loudness without passing the peak limit.
    double NormalisingGain(const std::vector<float>& raw) const;

    int64_t TotalTicks() const;
    int64_t SampleAt(int64_t tick) const;
    double Seconds() const;

    double mTempo = 120.0;
    int mMeter = 4;
    int mBars = 0;
    bool mLoop = true;
    double mRmsDb = -20.0;
    double mPeakDb = -1.5;
    double mTail = 1.5;
    std::vector<Voice> mVoices;
};

} // namespace soundgen
