#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// Mono 16-bit PCM WAV, written byte for byte the same on every build (no metadata chunks).
class WavFile {
public:
    // Rounds -1..1 floats to 16-bit samples (clamped) and writes the file. False on an I/O failure.
    static bool Write(const std::string& path, const std::vector<float>& samples, int sampleRate);
    static std::vector<int16_t> Quantize(const std::vector<float>& samples);
};

} // namespace soundgen
