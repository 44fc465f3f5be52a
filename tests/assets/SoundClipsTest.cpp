// The built sound clips: levels, lengths, loop seams and a reproducible build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Only standard and test headers are included, so the three CM_SOUND macros must be defined by the
// build as string literals.
const fs::path kBuilt = CM_SOUND_DIR;
const fs::path kSources = CM_SOUND_SOURCES;
const std::string kTool = CM_SOUND_TOOL;

// The fields stay zero until a "fmt " chunk has been read, and ReadWav relies on that to ignore
// sample data that comes before it.
struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;
    // Divides the sample count by the rate alone, so the result is a duration for mono clips only.
    // A zero rate gives 0 instead of a division by zero.
    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Joins four bytes, lowest first. The bytes go through unsigned char because a plain char may be
// signed, and 0xAC would then spread ones over the higher bits. Bytes 44 AC 00 00 (hex) give
// 44100. The caller must make sure that at + 3 is inside the string.
uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Walks the RIFF chunks; empty samples when the file is not a PCM WAV.
Wav ReadWav(const fs::path& p) {
    Wav w;
    const std::string b = ReadBytes(p);
    // Twelve bytes are "RIFF", a length and "WAVE". The length is not checked, since the walk
    // below is bounded by the real size of the file.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint32_t len = Le32(b, at + 4);
        const size_t body = at + 8;
        // A chunk that claims more bytes than the file holds ends the walk and keeps what was read
        // so far, so the reads below stay in range.
        if (body + len > b.size()) break;
        if (id == "fmt " && len >= 16) {
            // Format tag 1 is plain PCM. Returning here leaves the samples empty, which the
            // callers' checks can detect.
            if (Le16(b, body) != 1) return w;
            w.channels = Le16(b, body + 2);
            w.rate = static_cast<int>(Le32(b, body + 4));
            w.bits = Le16(b, body + 14);
        } else if (id == "data" && w.bits == 16) {
            // The test on i + 1 skips a lone last byte when the length is odd.
            for (size_t i = 0; i + 1 < len; i += 2) w.samples.push_back(static_cast<int16_t>(Le16(b, body + i)));
        }
        // RIFF pads chunks to an even length without counting the pad byte, so a chunk of 5 bytes
        // moves the position on by 6.
        at = body + len + (len & 1u);
    }
    return w;
}

// Silence has no finite level in decibels, so -200 stands in as a floor that still works in
// comparisons.
double Db(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -200.0; }
// Widening to int before abs lets -32768 become 32768, which is exactly 0 dB. In 16 bits that
// value would not fit.
double PeakDb(const Wav& w) {
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return Db(peak / 32768.0);
}
// Squares and averages the samples, then takes the root, so the result reflects loudness over the
// whole clip and not its highest point. The empty case is split off to avoid dividing by zero.
double RmsDb(const Wav& w) {
    double sum = 0.0;
    for (int16_t s : w.samples) sum += (s / 32768.0) * (s / 32768.0);
    return w.samples.empty() ? -200.0 : Db(std::sqrt(sum / static_cast<double>(w.samples.size())));
}

enum class Kind { Effect, Loop, Jingle };
// The name is the stem of the built .wav and, for loops, also of the .song score under the music
// sources.
struct Clip {
    const char* name;
    Kind kind;
};

// Every clip the game loads, by its resource name.
const std::vector<Clip> kClips = {
    {"se_quenbright_system23", Kind::Effect}, {"pp_off_off", Kind::Effect},
    {"se_quenbright_system42", Kind::Effect}, {"pp_other_pyoko", Kind::Effect},
    {"pp_hit_normal2", Kind::Effect},         {"se_quenbright_retro22", Kind::Effect},
    {"pp_hit_normal3", Kind::Effect},         {"se_quenbright_retro12", Kind::Effect},
    {"pp_item_get_small_treasure", Kind::Effect}, {"pp_hit_normal", Kind::Effect},
    {"pp_trap_fall", Kind::Effect},           {"pp_battle_enemy_destroy", Kind::Effect},
    {"8bit-Field01", Kind::Loop},             {"8bit-act05_stage02", Kind::Loop},
    {"8bit-STAGE1", Kind::Loop},              {"8bit-Battle01", Kind::Loop},
    {"8bit-Battle02", Kind::Loop},            {"8bit-ME_INN", Kind::Jingle},
    {"ME013-090610-get01-wav", Kind::Jingle},
};

// tempo, meter and bars from a score's header lines.
struct Header {
    double tempo = 0;
    int meter = 0;
    int bars = 0;
};
// Looks at the first word of each line through to the end of the file, so a later line with the
// same key replaces an earlier one. A missing file or key leaves zero, which the caller has to
// check before dividing by the tempo.
Header ReadHeader(const fs::path& song) {
    Header h;
    std::istringstream in(ReadBytes(song));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "tempo") words >> h.tempo;
        else if (key == "meter") words >> h.meter;
        else if (key == "bars") words >> h.bars;
    }
    return h;
}

// Discards the command's output and returns the raw status from system(), where 0 means success.
int Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// Directory iteration has no set order, so the list is sorted to give the tool the same arguments
// on every run.
std::vector<fs::path> AllSources() {
    std::vector<fs::path> out;
    for (const char* dir : {"sfx", "music"})
        for (const auto& e : fs::directory_iterator(kSources / dir)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The process id keeps test runs going on at the same time apart. Leftovers under the same name
// are deleted first, so an old clip cannot be taken for a new one.
fs::path TempDir(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("cm_sound_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

} // namespace

TEST(SoundClips, EveryClipIsMono16BitWithItsLengthAndPeakBelowMinusOneDb) {
    for (const Clip& c : kClips) {
        SCOPED_TRACE(c.name);
        const Wav w = ReadWav(kBuilt / (std::string(c.name) + ".wav"));
        // A missing or unreadable file also ends up here as an empty sample list, so the later
        // checks work on real data.
        ASSERT_FALSE(w.samples.empty());
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100);
        // -1 dB is about 0.891 of full scale, so the largest sample that passes is 29204 of 32768.
        EXPECT_LT(PeakDb(w), -1.0);
        switch (c.kind) {
        case Kind::Effect: EXPECT_LT(w.Seconds(), 0.6); break;
        case Kind::Loop: EXPECT_GE(w.Seconds(), 40.0); break;
        case Kind::Jingle:
            EXPECT_GT(w.Seconds(), 1.0);
            EXPECT_LT(w.Seconds(), 6.0);
            break;
        }
    }
}

TEST(SoundClips, LoopsLastWholeBarsAndMusicSitsUnderTheEffects) {
    // The minimums start at 0 dB, the top of the scale, and the maximum at the -200 floor, so the
    // first clip measured replaces them.
    double quietestEffect = 0.0;
    double loudestTrack = -200.0, quietestTrack = 0.0;
    for (const Clip& c : kClips) {
        SCOPED_TRACE(c.name);
        const Wav w = ReadWav(kBuilt / (std::string(c.name) + ".wav"));
        const double rms = RmsDb(w);
        if (c.kind == Kind::Effect) {
            quietestEffect = std::min(quietestEffect, rms);
            continue;
        }
        loudestTrack = std::max(loudestTrack, rms);
        quietestTrack = std::min(quietestTrack, rms);
        // Jingles count towards the loudness of the tracks, but only loops have to fill whole
        // bars.
        if (c.kind != Kind::Loop) continue;
        const Header h = ReadHeader(kSources / "music" / (std::string(c.name) + ".song"));
        ASSERT_GT(h.tempo, 0.0);
        EXPECT_GE(h.bars, 16);
        EXPECT_LE(h.bars, 32);
        // A bar lasts meter * 60 / tempo seconds. With tempo 120 and meter 4 that is 2 s, so a 40
        // s loop has 20 bars. The tolerance is one sample as a share of a bar, 1 / 88200 at 44100
        // Hz.
        const double bars = w.Seconds() / (h.meter * 60.0 / h.tempo);
        // The loop point sits on a bar line, to the sample.
        EXPECT_NEAR(bars, h.bars, 1.0 / (w.rate * h.meter * 60.0 / h.tempo));
    }
    EXPECT_LT(loudestTrack - quietestTrack, 2.0) << "tracks should be of similar loudness";
    EXPECT_LT(loudestTrack, quietestEffect) << "music must stay under the effects";
}

// The shipped loop must equal the second pass of the score played twice in a row: the notes
// ringing over the loop point are carried into the start, so looping adds no click.
TEST(SoundClips, LoopSeamMatchesContinuousPlayback) {
    const fs::path dir = TempDir("seam");
    for (const Clip& c : kClips) {
        if (c.kind != Kind::Loop) continue;
        SCOPED_TRACE(c.name);
        const fs::path unrolled = dir / (std::string(c.name) + ".wav");
        ASSERT_EQ(Shell(kTool + " unrolled '" + (kSources / "music" / (std::string(c.name) + ".song")).string() + "' '" +
                      unrolled.string() + "'"),
                  0);
        const Wav loop = ReadWav(kBuilt / (std::string(c.name) + ".wav"));
        const Wav twice = ReadWav(unrolled);
        const size_t n = loop.samples.size();
        // The second pass is read at n + i, up to 2n - 1, so the unrolled clip must be at least
        // that long. Extra samples after it are ignored.
        ASSERT_GE(twice.samples.size(), 2 * n);
        int worst = 0;
        for (size_t i = 0; i < n; ++i)
            worst = std::max(worst, std::abs(loop.samples[i] - twice.samples[n + i]));
        EXPECT_LE(worst, 2) << "the looped clip differs from continuous playback";

        // And the wrap itself is no steeper than the music's own steps.
        int steepest = 0;
        // Finds the largest jump between neighbouring samples. The jump from the last sample back
        // to the first is then held to that limit, as a click would stand out above it.
        for (size_t i = 1; i < n; ++i)
            steepest = std::max(steepest, std::abs(loop.samples[i] - loop.samples[i - 1]));
        EXPECT_LE(std::abs(loop.samples[0] - loop.samples[n - 1]), steepest);
    }
    fs::remove_all(dir);
}

TEST(SoundClips, TwoBuildsGiveIdenticalBytes) {
    // Quotes around each path keep names with spaces as one shell argument.
    std::string files;
    for (const fs::path& p : AllSources()) files += " '" + p.string() + "'";
    const fs::path a = TempDir("a"), b = TempDir("b");
    ASSERT_EQ(Shell(kTool + " build '" + a.string() + "'" + files), 0);
    ASSERT_EQ(Shell(kTool + " build '" + b.string() + "'" + files), 0);
    for (const Clip& c : kClips) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".wav";
        const std::string bytes = ReadBytes(a / name);
        // ReadBytes returns an empty string for a missing file, so without this check two missing
        // clips would compare as equal.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadBytes(b / name));
        EXPECT_EQ(bytes, ReadBytes(kBuilt / name)) << "the build's clip differs from a fresh run";
    }
    fs::remove_all(a);
    fs::remove_all(b);
}

// Mistakes in a source stop the build with the file and line, rather than shipping a broken clip.
TEST(SoundClips, MalformedSourcesFailWithTheirLine) {
    const fs::path dir = TempDir("bad");
    struct Case {
        const char* file;
        const char* text;
        const char* expect;
    };
    // The last field is text the tool must print, except for "bad.song", which selects the
    // stricter check below. In too_long.sfx the times add up to 0.1 + 0.4 + 0.2 = 0.7 s, over the
    // limit of 0.6.
    const std::vector<Case> cases = {
        {"short_bar.song", "tempo 120\nbars 1\nvoice a pulse\na: c4 d4 e4 | f4\n", "bad.song"},
        {"too_long.song", "tempo 120\nbars 1\nvoice a pulse\na: c1 d4\n", "lasts"},
        {"no_voice.song", "tempo 120\nbars 1\nb: c1\n", "no voice"},
        {"bad_phrase.song", "tempo 120\nbars 1\nvoice a pulse\na: $missing\n", "no phrase"},
        {"odd_length.song", "tempo 120\nbars 1\nvoice a pulse\na: c5 c1\n", "tick grid"},
        {"bad_key.sfx", "[layer]\nwave = pulse\nloudness = 3\n", "unknown key"},
        {"too_long.sfx", "[layer]\nattack = 0.1\nsustain = 0.4\ndecay = 0.2\n", "limit 0.6"},
        {"no_layer.sfx", "peak = -3\n", "no [layer]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path src = dir / c.file;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool starts.
        std::ofstream(src) << c.text;
        const fs::path log = dir / "log.txt";
        // Shell() would discard the messages, so this call sends both output streams to a log. The
        // log is overwritten for each case.
        const int rc = std::system((kTool + " build '" + (dir / "out").string() + "' '" + src.string() + "' >'" +
                                    log.string() + "' 2>&1").c_str());
        EXPECT_NE(rc, 0);
        const std::string out = ReadBytes(log);
        // The faulty bar is on the fourth line of its text, so the message must carry the file
        // name, ":4:" and a mention of the bar line.
        if (std::string(c.expect) == "bad.song") {
            EXPECT_NE(out.find(std::string(c.file) + ":4:"), std::string::npos) << out;
            EXPECT_NE(out.find("bar line"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.expect), std::string::npos) << out;
        }
        // A failed build must not leave a clip behind, not even a partial one.
        EXPECT_FALSE(fs::exists(dir / "out" / (fs::path(c.file).stem().string() + ".wav")));
    }
    fs::remove_all(dir);
}
