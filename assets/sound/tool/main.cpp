// cm_soundgen: builds the game's sound clips from the text sources in assets/sound/.
//
//   cm_soundgen build OUTDIR FILE...        one OUTDIR/<name>.wav per .sfx or .song, with levels
//   cm_soundgen unrolled SONG OUT.wav       a looping song played twice in a row, unfolded, at
//                                           the shipped gain (to check the loop seam against it)
//   cm_soundgen voices SONG                 each voice's level in the shipped mix, for balancing
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "EffectFile.h"
#include "SongFile.h"
#include "Synth.h"
#include "TextUtil.h"
#include "WavFile.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// An effect of exactly this length is already refused. The message in Build spells the limit out
// as text, so the two must change together.
constexpr double kMaxEffectSeconds = 0.6;
// A peak equal to this limit fails as well; Build's message repeats the number here too.
constexpr double kPeakLimitDb = -1.0;

// Takes the clip through the WAV writer's rounding and clamping and back to floats, so that levels
// are measured on the values that land in the file. Dividing by 32768 puts the highest sample just
// under 1: 32767 becomes about 0.99997.
std::vector<float> Quantized(const std::vector<float>& clip) {
    std::vector<float> out;
    out.reserve(clip.size());
    for (int16_t s : WavFile::Quantize(clip)) out.push_back(static_cast<float>(s) / 32768.0f);
    return out;
}

// Handles each source on its own: an exception is printed and counted, and the loop goes on with
// the next file. The length and peak checks come before the write, so a source that fails them
// produces no new WAV, though one left by an earlier run stays in place. Returns 1 if at least one
// file failed.
int Build(const std::string& outDir, const std::vector<std::string>& files) {
    fs::create_directories(outDir);
    int failures = 0;
    std::printf("%-32s %6s %9s %9s\n", "clip", "secs", "peak dB", "rms dB");
    for (const std::string& file : files) {
        const fs::path path(file);
        // Only the stem names the output, so stems must be unique across the list: a/jump.sfx and
        // b/jump.sfx would both go to jump.wav.
        const std::string name = path.stem().string();
        try {
            const std::string text = ReadFile(file);
            std::vector<float> clip;
            std::string kind;
            if (path.extension() == ".sfx") {
                const EffectFile fx = EffectFile::Parse(path.filename().string(), text);
                // Checked before Render, so an overlong effect costs no synthesis.
                if (fx.Length() >= kMaxEffectSeconds)
                    throw std::runtime_error(path.filename().string() + ": effect lasts " + std::to_string(fx.Length()) + " s, limit 0.6 s");
                clip = fx.Render();
                kind = "effect";
            } else if (path.extension() == ".song") {
                const SongFile song = SongFile::Parse(path.filename().string(), text);
                clip = song.Render();
                kind = song.mLoop ? "loop" : "jingle";
            } else {
                throw std::runtime_error(file + ": not a .sfx or .song file");
            }
            const Levels lv = Measure(Quantized(clip));
            if (lv.peakDb >= kPeakLimitDb)
                throw std::runtime_error(name + ": peak " + std::to_string(lv.peakDb) + " dBFS is not below -1 dBFS");
            const std::string out = (fs::path(outDir) / (name + ".wav")).string();
            if (!WavFile::Write(out, clip, kSampleRate)) throw std::runtime_error("cannot write " + out);
            std::printf("%-32s %6.2f %9.2f %9.2f  %s\n", name.c_str(), static_cast<double>(clip.size()) / kSampleRate,
                        lv.peakDb, lv.rmsDb, kind.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cm_soundgen: %s\n", e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

int Unrolled(const std::string& songPath, const std::string& out) {
    try {
        const SongFile song = SongFile::Parse(fs::path(songPath).filename().string(), ReadFile(songPath));
        if (!song.mLoop) throw std::runtime_error(songPath + ": not a looping song");
        // The gain comes from a one-pass render and is then applied to the two-pass one, so the
        // second pass has no influence on the level.
        const double gain = song.NormalisingGain(song.RenderRaw(1));
        std::vector<float> clip = song.RenderRaw(2);
        for (float& s : clip) s = static_cast<float>(s * gain);
        if (!WavFile::Write(out, clip, kSampleRate)) throw std::runtime_error("cannot write " + out);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cm_soundgen: %s\n", e.what());
        return 1;
    }
}

// Renders each voice alone, from a copy of the song whose voice list is cut to that one entry.
// Each solo gets the gain of the full mix; a gain worked out per solo could differ from voice to
// voice and hide the balance this is meant to show.
int Voices(const std::string& songPath) {
    try {
        const SongFile song = SongFile::Parse(fs::path(songPath).filename().string(), ReadFile(songPath));
        const double gain = song.NormalisingGain(song.RenderRaw(1));
        for (const SongFile::Voice& v : song.mVoices) {
            SongFile solo = song;
            solo.mVoices = {v};
            std::vector<float> clip = solo.RenderRaw(1);
            for (float& s : clip) s = static_cast<float>(s * gain);
            // Measured on the floats directly, without the 16-bit round trip that Build makes
            // first.
            const Levels lv = Measure(clip);
            std::printf("%-10s peak %7.2f dB  rms %7.2f dB\n", v.name.c_str(), lv.peakDb, lv.rmsDb);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cm_soundgen: %s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Leaves out the program name, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // An empty file list is accepted: Build then creates the directory, prints the heading and
    // returns 0.
    if (args.size() >= 2 && args[0] == "build") return Build(args[1], {args.begin() + 2, args.end()});
    if (args.size() == 3 && args[0] == "unrolled") return Unrolled(args[1], args[2]);
    if (args.size() == 2 && args[0] == "voices") return Voices(args[1]);
    std::fprintf(stderr, "usage: cm_soundgen build OUTDIR FILE... | unrolled SONG OUT.wav | voices SONG\n");
    // Wrong usage exits with 2, which a script can tell apart from the 1 of a failed run.
    return 2;
}
