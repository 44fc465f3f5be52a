/*
 * Builds a complete mono 16-bit WAV image in memory and writes it to disk with one call. Quantize
 * fixes the sample values first, because the header needs the data size before the samples follow.
 * The Put helpers emit the low byte first by shifting, so the result does not depend on the host's
 * byte order.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace soundgen {

namespace {

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xffu));
    out.push_back(static_cast<char>(v >> 8));
}

} // namespace

std::vector<int16_t> WavFile::Quantize(const std::vector<float>& samples) {
    std::vector<int16_t> out;
    out.reserve(samples.size());
    for (float s : samples) {
        // 1.0 becomes 32767 and -1.0 becomes -32767. Louder input must be clamped before the
        // narrowing cast, or it would wrap.
        const long v = std::lround(static_cast<double>(s) * 32767.0);
        out.push_back(static_cast<int16_t>(std::clamp(v, -32768L, 32767L)));
    }
    return out;
}

bool WavFile::Write(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    const std::vector<int16_t> pcm = Quantize(samples);
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 100 samples give 200 data bytes and 236
    // here.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (int16_t s : pcm) Put16(out, static_cast<uint16_t>(s));

    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

} // namespace soundgen
