/*
 * Turns the text description of a sound effect into layers and mixes them into one float buffer.
 * Parse reads the text once from top to bottom, keeps a pointer to the layer opened by the latest
 * [layer] line, and throws at the first line it can't accept. Render sizes its buffer from Length,
 * adds every layer at its own delay, filters the sum and only then scales it, because the filter
 * changes the peak that the scaling has to hit.
 */
#include "EffectFile.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "TextUtil.h"

namespace soundgen {

EffectFile EffectFile::Parse(const std::string& name, const std::string& text) {
    EffectFile fx;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    Layer* layer = nullptr;
    // Reads lineNo by reference, so the message names the line being parsed at the moment of the
    // call.
    auto fail = [&](const std::string& msg) {
        throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": " + msg);
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(StripComment(raw));
        if (line.empty()) continue;
        if (line == "[layer]") {
            fx.mLayers.emplace_back();
            // Taken again after each emplace_back, since growth of the vector can move the layers
            // and leave the old pointer dangling.
            layer = &fx.mLayers.back();
            layer->line = lineNo;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) fail("expected key = value");
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        std::vector<double> nums;
        // The value of wave is a word, so it has to bypass the number parser; nums stays empty for
        // it.
        if (key != "wave") {
            try {
                nums = ParseNumbers(value);
            } catch (const std::exception&) {
                fail("'" + key + "' takes numbers");
            }
        }
        // The count is checked only in the branch that asks for a single number, which leaves arp
        // free to accept a list.
        auto one = [&]() {
            if (nums.size() != 1) fail("'" + key + "' takes one number");
            return nums[0];
        };
        if (!layer) {
            if (key == "peak") fx.mPeakDb = one();
            else fail("unknown setting '" + key + "' before the first [layer]");
            continue;
        }
        if (key == "wave") {
            if (value == "pulse") layer->wave = Wave::Pulse;
            else if (value == "triangle") layer->wave = Wave::Triangle;
            else if (value == "noise") layer->wave = Wave::Noise;
            else fail("wave is pulse, triangle or noise");
        } else if (key == "duty") {
            const double d = one();
            // Exact comparison works because all four values have an exact binary form. The layer
            // stores a fraction: 12.5 becomes 0.125.
            if (d != 12.5 && d != 25 && d != 50 && d != 75) fail("duty is 12.5, 25, 50 or 75");
            layer->duty = d / 100.0;
        } else if (key == "short") layer->shortNoise = one() != 0.0;
        else if (key == "freq") layer->freq = one();
        else if (key == "slide") layer->slide = one();
        else if (key == "slide_accel") layer->slideAccel = one();
        else if (key == "vibrato") layer->vibrato = one();
        else if (key == "vibrato_rate") layer->vibratoRate = one();
        else if (key == "arp") {
            if (nums.empty()) fail("arp takes semitone offsets");
            layer->arp = nums;
        } else if (key == "arp_step") layer->arpStep = one();
        else if (key == "arp_loop") layer->arpLoop = one() != 0.0;
        else if (key == "noise") layer->noise = std::clamp(one(), 0.0, 1.0);
        else if (key == "noise_rate") layer->noiseRate = one();
        else if (key == "attack") layer->attack = one();
        else if (key == "sustain") layer->sustain = one();
        else if (key == "decay") layer->decay = one();
        else if (key == "volume") layer->volume = one();
        else if (key == "delay") layer->delay = one();
        else fail("unknown key '" + key + "'");
        // Repeated after every key, so the error carries the line that set the bad value. Zero is
        // a legal time.
        if (layer->attack < 0 || layer->sustain < 0 || layer->decay < 0 || layer->delay < 0)
            fail("times cannot be negative");
        // Render divides by arpStep, so zero is refused too.
        if (layer->arpStep <= 0) fail("arp_step must be positive");
    }
    if (fx.mLayers.empty()) {
        lineNo = 0;
        fail("no [layer]");
    }
    return fx;
}

double EffectFile::Length() const {
    double len = 0.0;
    for (const Layer& l : mLayers) len = std::max(len, l.Length());
    return len;
}

std::vector<float> EffectFile::Render() const {
    // A few milliseconds of silence after the last layer so the filter settles to zero.
    const auto total = static_cast<size_t>(std::ceil((Length() + 0.005) * kSampleRate));
    std::vector<float> mix(total, 0.0f);
    for (const Layer& l : mLayers) {
        Oscillator osc(l.wave, l.duty, l.shortNoise);
        Oscillator noise(Wave::Noise, 0.5, false);
        const auto start = static_cast<size_t>(std::lround(l.delay * kSampleRate));
        const double body = l.attack + l.sustain + l.decay;
        const auto count = static_cast<size_t>(std::ceil(body * kSampleRate));
        for (size_t i = 0; i < count && start + i < total; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // Pitch offset is the slide rate integrated over time: with slide 12 and slideAccel
            // 24, at 0.5 s it is 6 + 3 = 9 semitones.
            double semis = l.slide * t + 0.5 * l.slideAccel * t * t;
            if (l.vibrato > 0.0) semis += l.vibrato * std::sin(2.0 * std::numbers::pi * l.vibratoRate * t);
            if (!l.arp.empty()) {
                auto step = static_cast<size_t>(t / l.arpStep);
                // With three offsets and arpStep 0.05, t = 0.16 gives step 3: looping wraps to
                // offset 0, otherwise offset 2 is held.
                step = l.arpLoop ? step % l.arp.size() : std::min(step, l.arp.size() - 1);
                semis += l.arp[step];
            }
            const double f = l.freq * std::pow(2.0, semis / 12.0);
            double env;
            // With attack 0 this test fails at t = 0, so the division never sees a zero.
            if (t < l.attack) env = t / l.attack;
            else if (t < l.attack + l.sustain) env = 1.0;
            else {
                // A zero decay counts as finished. The fall is squared, so halfway through the
                // level is 0.25.
                const double r = l.decay > 0.0 ? std::min((t - l.attack - l.sustain) / l.decay, 1.0) : 1.0;
                env = (1.0 - r) * (1.0 - r);
            }
            double v = osc.Next(f);
            // A crossfade, not an addition: noise 0.25 keeps 75% of the tone.
            if (l.noise > 0.0) v = v * (1.0 - l.noise) + noise.Next(l.noiseRate) * l.noise;
            mix[start + i] += static_cast<float>(v * env * l.volume);
        }
    }
    OutputFilter(mix, false);
    const Levels lv = Measure(mix);
    // Measure reports -200 for silence, which must not be boosted. A peak of -8 with a target of
    // -2 needs +6 dB, about twice the amplitude.
    const double gain = lv.peakDb > -200.0 ? DbToGain(mPeakDb - lv.peakDb) : 1.0;
    for (float& s : mix) s = static_cast<float>(s * gain);
    return mix;
}

} // namespace soundgen
