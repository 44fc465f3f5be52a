/*
 * Reads a text score into voices of timed notes and renders them to one float buffer.
 * SongFile::Parse first gathers settings, voices, phrases and voice bodies as plain text; once
 * tempo, meter and bars are checked, a BodyParser turns each body into notes placed on a tick
 * grid. RenderRaw converts ticks to samples through SampleAt, adds drums and tones to a shared
 * mix, folds the tail of a single looping pass back to the start and filters the result. Render
 * measures that and applies one constant gain, so relative levels and the loop seam stay as they
 * were.
 */
#include "SongFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "TextUtil.h"

namespace soundgen {

namespace {

// Text of a voice body or a phrase, with the file line each of its segments came from.
struct Source {
    std::string text;
    std::vector<int> lines;

    // Newlines go only between segments, so the number of newlines before a position is that
    // segment's index in lines. A segment must therefore hold no newline itself; callers pass text
    // read with getline.
    void Append(const std::string& s, int line) {
        if (!text.empty()) text.push_back('\n');
        text += s;
        lines.push_back(line);
    }
    int LineAt(size_t pos) const {
        const auto seg = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
        return lines.empty() ? 0 : lines[std::min(seg, lines.size() - 1)];
    }
};

// The running state of one voice's notes, as MML keeps it: octave, default length, gate,
// volume and duty carry on from note to note and through phrases.
struct State {
    int octave = 4;
    int64_t length = 48; // a quarter
    int gate = 7;        // eighths of the note that sound
    int volume = 12;     // 0..15
    // Has no default: Run fills it from the voice before parsing starts.
    double duty;
    int64_t tick = 0;
    // Parse calls now open, for repeats as well as phrases.
    int depth = 0;
};

// Appends the notes of one body to mVoice. It keeps references to all its arguments, so it must
// not outlive them. Positions travel together with the Source they index, because an error inside
// a phrase has to name the phrase's own line.
class BodyParser {
public:
    BodyParser(const std::string& file, const SongFile& song, SongFile::Voice& voice,
               const std::map<std::string, Source>& phrases)
        : mFile(file), mSong(song), mVoice(voice), mPhrases(phrases) {}

    void Run(const Source& src) {
        State st;
        st.duty = mVoice.duty;
        Parse(src, 0, src.text.size(), st);
        // The tick reached includes rests, so SongFile::Parse can compare it with the full song
        // length.
        mVoice.lengthTicks = st.tick;
    }

private:
    // The noreturn mark lets MatchBracket end in this call without returning a value.
    [[noreturn]] void Fail(const Source& src, size_t pos, const std::string& msg) const {
        throw std::runtime_error(mFile + ":" + std::to_string(src.LineAt(pos)) + ": voice " +
                                 mVoice.name + ": " + msg);
    }

    static bool IsDrum(char c) { return c == 'k' || c == 's' || c == 'h' || c == 'x' || c == 't'; }

    // Leaves pos after the digits; found tells a missing number from a written 0. Testing the
    // limit at each digit stops v long before it could overflow.
    int64_t ReadInt(const Source& src, size_t& pos, size_t end, bool& found) const {
        int64_t v = 0;
        found = false;
        while (pos < end && std::isdigit(static_cast<unsigned char>(src.text[pos]))) {
            v = v * 10 + (src.text[pos] - '0');
            if (v > 100000) Fail(src, pos, "number too large");
            ++pos;
            found = true;
        }
        return v;
    }

    // An optional length (1, 2, 4, 8, 16, 32, 3, 6, 12, 24...) with dots; the default otherwise.
    int64_t ReadLength(const Source& src, size_t& pos, size_t end, const State& st) const {
        // The result is in ticks: "8." is 24 + 12 = 36 and "4.." is 48 + 24 + 12 = 84. Dots work
        // on the default too, so a lone dot with default 48 gives 72.
        bool found = false;
        const size_t at = pos;
        const int64_t d = ReadInt(src, pos, end, found);
        int64_t len = st.length;
        if (found) {
            // Zero is caught before it can be used as a divisor. A length such as 5 leaves a
            // remainder of 192 and would need fractional ticks.
            if (d <= 0 || SongFile::kTicksPerWhole % d != 0) Fail(src, at, "length 1/" + std::to_string(d) + " does not fit the tick grid");
            len = SongFile::kTicksPerWhole / d;
        }
        int64_t add = len;
        while (pos < end && src.text[pos] == '.') {
            // Each dot adds half of the previous addition, so an odd value can't be split: "64."
            // fails because 1/64 is 3 ticks.
            if (add % 2 != 0) Fail(src, pos, "dotted length does not fit the tick grid");
            add /= 2;
            len += add;
            ++pos;
        }
        return len;
    }

    int ReadPitch(const Source& src, size_t& pos, size_t end, char letter, int octave) const {
        // Semitones are counted from c, the first note of an octave, hence the drop to 0 at the
        // third entry.
        static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
        int semi = kSemis[letter - 'a'];
        while (pos < end && (src.text[pos] == '+' || src.text[pos] == '#' || src.text[pos] == '-')) {
            semi += src.text[pos] == '-' ? -1 : 1;
            ++pos;
        }
        // Octave 4 with a gives 12 * 5 + 9 = 69, which MidiToHz maps to 440 Hz. Transposition is
        // added before the range test, so a transposed note is judged by the pitch that will
        // sound.
        const int midi = 12 * (octave + 1) + semi + mVoice.transpose;
        if (midi < 12 || midi > 120) Fail(src, pos, "note out of range");
        return midi;
    }

    // Leaves st.tick alone; callers advance it afterwards, since the note has to start at the old
    // tick.
    void AddNote(const State& st, int64_t len, std::vector<int> pitches, char drum) {
        SongFile::Note n;
        n.start = st.tick;
        n.length = len;
        // A gate of 7 on 48 ticks sounds for 42. The lower limit of 1 keeps a very short note from
        // rounding to silence.
        n.gate = st.gate >= 8 ? len : std::max<int64_t>(1, len * st.gate / 8);
        n.pitches = std::move(pitches);
        n.drum = drum;
        n.velocity = st.volume / 15.0;
        n.duty = st.duty;
        mVoice.notes.push_back(std::move(n));
    }

    // open must point at a '['. The search stays inside the current range, so a bracket opened in
    // a phrase can't be closed outside it.
    size_t MatchBracket(const Source& src, size_t open, size_t end) const {
        int nest = 0;
        for (size_t i = open; i < end; ++i) {
            if (src.text[i] == '[') ++nest;
            else if (src.text[i] == ']' && --nest == 0) return i;
        }
        Fail(src, open, "unclosed [");
    }

    // Handles the range from pos up to end and changes st in place. Repeats call it on part of the
    // same source, phrases on another source. Since octave shifts persist, "[c >]3" climbs one
    // octave with each pass.
    void Parse(const Source& src, size_t pos, size_t end, State& st) {
        // Without this limit a phrase that uses itself, directly or through another, would recurse
        // until the stack ran out.
        if (++st.depth > 32) Fail(src, pos, "phrases nest too deep");
        const bool noise = mVoice.wave == Wave::Noise;
        // A bar is 48 ticks per beat, so meter 3 gives 144. SongFile::Parse has already ensured a
        // meter of at least 1, which keeps the remainder below valid.
        const int64_t bar = SongFile::kTicksPerWhole / 4 * mSong.mMeter;
        while (pos < end) {
            const char c = src.text[pos];
            const size_t at = pos;
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos;
            } else if (c == '|') {
                ++pos;
                // A bar line adds no time and only checks the position. With meter 4, tick 240 is
                // 48 past a bar and is reported as beat 2.
                if (st.tick % bar != 0)
                    Fail(src, at, "bar line at beat " + std::to_string(static_cast<double>(st.tick % bar) / 48.0 + 1.0) + " of a bar");
            } else if (c == 'o') {
                ++pos;
                bool found = false;
                st.octave = static_cast<int>(ReadInt(src, pos, end, found));
                if (!found || st.octave > 8) Fail(src, at, "o takes an octave 0..8");
            } else if (c == '>') {
                ++pos;
                // Shifts have no range test of their own; ReadPitch tests the resulting note.
                ++st.octave;
            } else if (c == '<') {
                ++pos;
                --st.octave;
            } else if (c == 'l') {
                ++pos;
                // The copy carries a default of 0, so ReadLength returns 0 when no number follows
                // and a bare l can be told from a real length.
                State tmp = st;
                tmp.length = 0;
                st.length = ReadLength(src, pos, end, tmp);
                if (st.length <= 0) Fail(src, at, "l takes a length");
            } else if (c == 'q' || c == 'v' || c == '@') {
                ++pos;
                bool found = false;
                const int64_t v = ReadInt(src, pos, end, found);
                if (!found) Fail(src, at, std::string(1, c) + " takes a number");
                if (c == 'q') {
                    if (v < 1 || v > 8) Fail(src, at, "q is 1..8");
                    st.gate = static_cast<int>(v);
                } else if (c == 'v') {
                    if (v > 15) Fail(src, at, "v is 0..15");
                    st.volume = static_cast<int>(v);
                } else {
                    if (v != 12 && v != 25 && v != 50 && v != 75) Fail(src, at, "@ is 12, 25, 50 or 75 (duty %)");
                    // ReadInt takes whole numbers only, so 12 stands for 12.5%.
                    st.duty = v == 12 ? 0.125 : static_cast<double>(v) / 100.0;
                }
            } else if (c == 'r') {
                ++pos;
                st.tick += ReadLength(src, pos, end, st);
            } else if (c == '^') {
                ++pos;
                const int64_t len = ReadLength(src, pos, end, st);
                // The tie is accepted only if the last note ends exactly at the current tick; a
                // rest in between makes it fail.
                if (mVoice.notes.empty() || mVoice.notes.back().start + mVoice.notes.back().length != st.tick)
                    Fail(src, at, "^ must follow a note");
                SongFile::Note& n = mVoice.notes.back();
                n.length += len;
                // The gate is worked out again over the joined length. Two tied quarters at q7
                // sound for 96 * 7 / 8 = 84 ticks, with the gap at the very end instead of one in
                // the middle.
                n.gate = st.gate >= 8 ? n.length : std::max<int64_t>(1, n.length * st.gate / 8);
                st.tick += len;
            } else if (c == '{') {
                if (noise) Fail(src, at, "chords need a tonal voice");
                ++pos;
                // A local copy, so octave shifts inside the braces end with the chord.
                int oct = st.octave;
                std::vector<int> pitches;
                while (pos < end && src.text[pos] != '}') {
                    const char d = src.text[pos];
                    if (d >= 'a' && d <= 'g') {
                        ++pos;
                        pitches.push_back(ReadPitch(src, pos, end, d, oct));
                    } else if (d == '>') {
                        ++oct;
                        ++pos;
                    } else if (d == '<') {
                        --oct;
                        ++pos;
                    } else if (std::isspace(static_cast<unsigned char>(d))) {
                        ++pos;
                    } else {
                        Fail(src, pos, std::string("unexpected '") + d + "' in a chord");
                    }
                }
                if (pos >= end) Fail(src, at, "unclosed {");
                ++pos;
                if (pitches.empty()) Fail(src, at, "empty chord");
                // One length after the closing brace applies to the whole chord.
                const int64_t len = ReadLength(src, pos, end, st);
                AddNote(st, len, std::move(pitches), 0);
                st.tick += len;
            } else if (c == '[') {
                // The repeat count stands after the closing bracket, so the bracket has to be
                // found and the count read before the body can be parsed. Without a count the body
                // plays twice.
                const size_t close = MatchBracket(src, pos, end);
                size_t after = close + 1;
                bool found = false;
                int64_t times = ReadInt(src, after, end, found);
                if (!found) times = 2;
                if (times < 1 || times > 64) Fail(src, at, "repeat count 1..64");
                // The text is parsed again on each pass instead of copying notes, because octave,
                // length or volume may have changed during the pass before.
                for (int64_t i = 0; i < times; ++i) Parse(src, pos + 1, close, st);
                pos = after;
            } else if (c == ']') {
                // A matched bracket never gets here: the inner Parse stops before it and pos then
                // jumps past it.
                Fail(src, at, "] without [");
            } else if (c == '$') {
                ++pos;
                const size_t b = pos;
                while (pos < end && (std::isalnum(static_cast<unsigned char>(src.text[pos])) || src.text[pos] == '_')) ++pos;
                // Digits are part of the name, so "$a2" looks for a phrase called a2.
                const std::string name = src.text.substr(b, pos - b);
                const auto it = mPhrases.find(name);
                if (it == mPhrases.end()) Fail(src, at, "no phrase '" + name + "'");
                // Passes the phrase's own Source, which makes errors point at its define line.
                Parse(it->second, 0, it->second.text.size(), st);
            } else if (!noise && c >= 'a' && c <= 'g') {
                ++pos;
                // Accidentals come before the length, so the pitch must be read first: "c+8." is a
                // raised c of 36 ticks.
                const int pitch = ReadPitch(src, pos, end, c, st.octave);
                const int64_t len = ReadLength(src, pos, end, st);
                AddNote(st, len, {pitch}, 0);
                st.tick += len;
            } else if (noise && IsDrum(c)) {
                ++pos;
                const int64_t len = ReadLength(src, pos, end, st);
                // Drum notes have no pitches; the letter picks the sound in RenderDrum.
                AddNote(st, len, {}, c);
                st.tick += len;
            } else {
                Fail(src, at, std::string("unexpected '") + c + "'");
            }
        }
        --st.depth;
    }

    const std::string& mFile;
    const SongFile& mSong;
    SongFile::Voice& mVoice;
    const std::map<std::string, Source>& mPhrases;
};

// One drum hit, rendered into `out` from `start`.
void RenderDrum(char kind, double gain, std::vector<double>& out, int64_t start) {
    Oscillator noise(Wave::Noise, 0.5, false);
    Oscillator tone(Wave::Triangle, 0.5, false);
    // These starting values are the complete 'h' sound, and 'x' changes only its length and level.
    // The tone part stays silent until a case gives it a length.
    double noiseRate = 30000.0, noiseLen = 0.035, noiseAmp = 0.45;
    double toneFrom = 0.0, toneTo = 0.0, toneFall = 0.02, toneLen = 0.0, toneAmp = 0.0;
    switch (kind) {
    case 'k': noiseRate = 2500; noiseLen = 0.018; noiseAmp = 0.35; toneFrom = 165; toneTo = 48; toneFall = 0.022; toneLen = 0.16; toneAmp = 1.0; break;
    case 's': noiseRate = 9000; noiseLen = 0.14; noiseAmp = 0.7; toneFrom = 220; toneTo = 160; toneFall = 0.03; toneLen = 0.06; toneAmp = 0.5; break;
    case 'h': break;
    case 'x': noiseLen = 0.28; noiseAmp = 0.38; break;
    case 't': noiseRate = 3000; noiseLen = 0.02; noiseAmp = 0.2; toneFrom = 170; toneTo = 95; toneFall = 0.06; toneLen = 0.2; toneAmp = 0.9; break;
    default: return;
    }
    const double len = std::max(noiseLen, toneLen);
    const auto count = static_cast<int64_t>(std::ceil(len * kSampleRate));
    for (int64_t i = 0; i < count && start + i < static_cast<int64_t>(out.size()); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double v = 0.0;
        if (t < noiseLen) {
            const double r = 1.0 - t / noiseLen;
            // The squared fade leaves a quarter of the level at the halfway point and reaches zero
            // at noiseLen, so the burst ends without a step.
            v += noise.Next(noiseRate) * noiseAmp * r * r;
        }
        if (t < toneLen) {
            const double r = 1.0 - t / toneLen;
            // Pitch drops exponentially towards toneTo. For 'k' it is 165 Hz at first and about 91
            // Hz after 0.022 s.
            const double f = toneTo + (toneFrom - toneTo) * std::exp(-t / toneFall);
            v += tone.Next(f) * toneAmp * r * r;
        }
        if (start + i >= 0) out[static_cast<size_t>(start + i)] += v * gain;
    }
}

// gateSec is the time the note is held; the envelope decides how long it sounds in total. A note
// needs at least one pitch, and start must not be negative.
void RenderTone(const SongFile::Voice& voice, const SongFile::Note& note, double gateSec,
                std::vector<double>& out, int64_t start) {
    Oscillator osc(voice.wave, note.duty, false);
    const double len = voice.envelope.Length(gateSec);
    const auto count = static_cast<int64_t>(std::ceil(len * kSampleRate));
    const double gain = voice.volume * note.velocity;
    for (int64_t i = 0; i < count && start + i < static_cast<int64_t>(out.size()); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = voice.envelope.At(t, gateSec);
        // A chord is played by one oscillator cycling through its pitches. With three pitches and
        // arpStep 1/60, t = 0.04 gives step 2, the third pitch, and step 3 returns to the first.
        double pitch = note.pitches[note.pitches.size() == 1 ? 0 : static_cast<size_t>(t / voice.arpStep) % note.pitches.size()];
        if (voice.vibrato > 0.0 && t > voice.vibratoDelay) {
            // Ease the vibrato in over a tenth of a second so long notes bloom rather than wobble.
            const double ramp = std::min((t - voice.vibratoDelay) / 0.1, 1.0);
            // The sine counts from the end of the delay, so it begins at zero and the pitch
            // doesn't jump.
            pitch += voice.vibrato * ramp * std::sin(2.0 * std::numbers::pi * voice.vibratoRate * (t - voice.vibratoDelay));
        }
        // Added, not assigned, because voices and ringing notes overlap in the mix.
        out[static_cast<size_t>(start + i)] += osc.Next(MidiToHz(pitch)) * env * gain;
    }
}

} // namespace

// Eight bars of meter 4 are 8 * 4 * 48 = 1536 ticks.
int64_t SongFile::TotalTicks() const { return static_cast<int64_t>(mBars) * mMeter * (kTicksPerWhole / 4); }

// Rounds the absolute position, not a note's duration, so rounding errors can't pile up along the
// song. At tempo 120, 48 ticks are half a second.
int64_t SongFile::SampleAt(int64_t tick) const {
    const double samplesPerTick = kSampleRate * 60.0 / (mTempo * (kTicksPerWhole / 4.0));
    return std::llround(static_cast<double>(tick) * samplesPerTick);
}

double SongFile::Seconds() const { return static_cast<double>(SampleAt(TotalTicks())) / kSampleRate; }

// A voice must be declared above its first body line. Phrases may be defined after the lines that
// use them, since bodies are parsed once all the text has been read.
SongFile SongFile::Parse(const std::string& name, const std::string& text) {
    SongFile song;
    std::map<std::string, Source> phrases;
    std::map<std::string, Source> bodies;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": " + msg);
    };
    // A parser error and a wrong count of numbers end in the same message. The final return is
    // never reached, as fail throws; it only gives the lambda a value on that path.
    auto number = [&](const std::string& s) {
        try {
            const auto v = ParseNumbers(s);
            if (v.size() == 1) return v[0];
        } catch (const std::exception&) {
        }
        fail("expected a number, got '" + s + "'");
        return 0.0;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(StripComment(raw));
        if (line.empty()) continue;
        const auto colon = line.find(':');
        const auto space = line.find_first_of(" \t");
        // A colon marks a body line only if it comes before the first blank, as in "lead: c d e".
        if (colon != std::string::npos && (space == std::string::npos || colon < space)) {
            const std::string voice = Trim(line.substr(0, colon));
            const auto it = std::find_if(song.mVoices.begin(), song.mVoices.end(), [&](const Voice& v) { return v.name == voice; });
            if (it == song.mVoices.end()) fail("no voice '" + voice + "' declared");
            // Further lines for the same voice continue its body, each keeping its own line
            // number.
            bodies[voice].Append(line.substr(colon + 1), lineNo);
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        if (key == "tempo") song.mTempo = number(rest);
        else if (key == "meter") song.mMeter = static_cast<int>(number(rest));
        else if (key == "bars") song.mBars = static_cast<int>(number(rest));
        else if (key == "rms") song.mRmsDb = number(rest);
        else if (key == "peak") song.mPeakDb = number(rest);
        else if (key == "tail") song.mTail = number(rest);
        else if (key == "loop") {
            if (rest == "on") song.mLoop = true;
            else if (rest == "off") song.mLoop = false;
            else fail("loop is on or off");
        } else if (key == "define") {
            std::istringstream d(rest);
            std::string phrase;
            d >> phrase;
            std::string body;
            std::getline(d, body);
            if (phrase.empty()) fail("define needs a name");
            // Defining the same name again extends the phrase instead of replacing it.
            phrases[phrase].Append(body, lineNo);
        } else if (key == "voice") {
            std::istringstream v(rest);
            Voice voice;
            std::string wave;
            v >> voice.name >> wave;
            if (voice.name.empty()) fail("voice needs a name");
            if (wave == "pulse") voice.wave = Wave::Pulse;
            else if (wave == "triangle") voice.wave = Wave::Triangle;
            else if (wave == "noise") voice.wave = Wave::Noise;
            else fail("voice wave is pulse, triangle or noise");
            std::string kv;
            // Settings are split at blanks, so none may stand around the equals sign.
            while (v >> kv) {
                const auto eq = kv.find('=');
                if (eq == std::string::npos) fail("voice settings are key=value");
                const std::string k = kv.substr(0, eq);
                const double x = number(kv.substr(eq + 1));
                if (k == "duty") {
                    if (x != 12.5 && x != 25 && x != 50 && x != 75) fail("duty is 12.5, 25, 50 or 75");
                    voice.duty = x / 100.0;
                } else if (k == "vol") voice.volume = x;
                else if (k == "attack") voice.envelope.attack = x;
                else if (k == "decay") voice.envelope.decay = x;
                else if (k == "sustain") voice.envelope.sustain = x;
                else if (k == "release") voice.envelope.release = x;
                else if (k == "vibrato") voice.vibrato = x;
                else if (k == "vibrato_rate") voice.vibratoRate = x;
                else if (k == "vibrato_delay") voice.vibratoDelay = x;
                else if (k == "arp_step") voice.arpStep = x;
                else if (k == "transpose") voice.transpose = static_cast<int>(x);
                else fail("unknown voice setting '" + k + "'");
            }
            // RenderTone divides by arpStep when it plays chords.
            if (voice.arpStep <= 0) fail("arp_step must be positive");
            song.mVoices.push_back(std::move(voice));
        } else {
            fail("unknown line '" + key + "'");
        }
    }
    lineNo = 0;
    // These checks must come before the bodies are parsed: BodyParser takes remainders by the bar
    // length, and SampleAt divides by the tempo.
    if (song.mTempo < 40 || song.mTempo > 300) fail("tempo out of range");
    if (song.mMeter < 1 || song.mMeter > 16) fail("meter out of range");
    if (song.mBars < 1) fail("bars missing");
    for (Voice& v : song.mVoices) {
        const auto it = bodies.find(v.name);
        // A declared voice without a body stays silent and skips the length check.
        if (it == bodies.end()) continue;
        BodyParser(name, song, v, phrases).Run(it->second);
        // Each written voice has to fill the song exactly, or voices would drift apart when the
        // clip repeats. With meter 4, 1440 ticks are reported as 7.5 bars.
        if (v.lengthTicks != song.TotalTicks()) {
            std::ostringstream msg;
            msg << "voice " << v.name << " lasts " << static_cast<double>(v.lengthTicks) / (48.0 * song.mMeter)
                << " bars, the song " << song.mBars;
            fail(msg.str());
        }
    }
    return song;
}

std::vector<float> SongFile::RenderRaw(int passes) const {
    const int64_t loopLen = SampleAt(TotalTicks());
    const auto tail = static_cast<int64_t>(std::ceil(mTail * kSampleRate));
    // The tail leaves room for notes that ring past the last tick; whatever sounds beyond it is
    // cut.
    std::vector<double> mix(static_cast<size_t>(loopLen * passes + tail), 0.0);
    for (const Voice& v : mVoices) {
        for (int p = 0; p < passes; ++p) {
            for (const Note& n : v.notes) {
                // Passes are spaced by the rounded loop length, so each repeats at exactly the
                // distance the folded clip would.
                const int64_t start = p * loopLen + SampleAt(n.start);
                if (v.wave == Wave::Noise) {
                    RenderDrum(n.drum, v.volume * n.velocity, mix, start);
                } else {
                    // The difference of two rounded positions keeps the end of the gate on the
                    // same sample grid as the note starts.
                    const double gate = static_cast<double>(SampleAt(n.start + n.gate) - SampleAt(n.start)) / kSampleRate;
                    RenderTone(v, n, gate, mix, start);
                }
            }
        }
    }
    std::vector<float> out;
    if (mLoop && passes == 1) {
        // Fold whatever rings past the loop point back onto the start.
        out.assign(static_cast<size_t>(loopLen), 0.0f);
        // The remainder also copes with a tail longer than the loop: with loopLen 1000, sample
        // 2300 is added at 300.
        for (int64_t i = 0; i < static_cast<int64_t>(mix.size()); ++i)
            out[static_cast<size_t>(i % loopLen)] += static_cast<float>(mix[static_cast<size_t>(i)]);
        // Filtering follows the fold so that the filter, too, runs smoothly across the seam.
        OutputFilter(out, true);
    } else {
        out.reserve(mix.size());
        for (double s : mix) out.push_back(static_cast<float>(s));
        OutputFilter(out, false);
        if (!mLoop) {
            // A jingle ends with its last ringing note, not with the render margin.
            size_t last = out.size();
            while (last > 0 && std::fabs(out[last - 1]) < 1e-5f) --last;
            // Keeps 10 ms after the last audible sample, but never makes the clip longer.
            out.resize(std::min(out.size(), last + static_cast<size_t>(kSampleRate / 100)));
        }
    }
    return out;
}

// Loudness comes first and the peak limit wins. With targets of -20 and -1.5, a clip at rms -26
// and peak -10 gets +6 dB; with its peak at -5, that would reach +1, so it gets only +3.5 dB.
double SongFile::NormalisingGain(const std::vector<float>& raw) const {
    const Levels lv = Measure(raw);
    // Silence has no level to raise, so it keeps a gain of 1.
    if (lv.rmsDb <= -200.0) return 1.0;
    double gainDb = mRmsDb - lv.rmsDb;
    if (lv.peakDb + gainDb > mPeakDb) gainDb = mPeakDb - lv.peakDb;
    return DbToGain(gainDb);
}

std::vector<float> SongFile::Render() const {
    std::vector<float> out = RenderRaw(1);
    const double gain = NormalisingGain(out);
    for (float& s : out) s = static_cast<float>(s * gain);
    return out;
}

} // namespace soundgen
