/*
 * Plays sounds by putting decoded chunks on SDL_mixer channels and noting for each channel which
 * source started which chunk. Open() brings up SDL audio and then the mixer, LoadClip() fills a
 * cache of clips, and Play() and PlayOneShot() both get their channel from Start(). A note
 * outlives its playback, so the other calls ask Owns() before they touch a channel.
 */
#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

// Carries the samples and the device that loaded them. Both pointers become null when that device
// is destroyed, so a clip held longer is still a valid object that plays nothing.
class MixerAudioDevice::MixerClip final : public AudioClip {
public:
    MixerClip(std::string path, double seconds, Mix_Chunk* chunk, const MixerAudioDevice* owner)
        : AudioClip(std::move(path), seconds), mChunk(chunk), mOwner(owner) {}
    Mix_Chunk* mChunk;
    const MixerAudioDevice* mOwner;
};

namespace {

// The game's clips are 22050 Hz mono; mixing at that rate keeps a decoded track near 2 MB.
constexpr int kRate = 22050;
// About 23 ms: the step sound follows every tap, so the buffer stays short.
constexpr int kBufferFrames = 512;

// Maps a gain to the mixer's 0..128 scale, rounding to nearest: 0.3 gives 38.4 and so 38, and
// anything above 1 gives 128.
int ToMixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(const std::string& resourceRoot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Write(std::string("audio: no sound (SDL audio: ") + SDL_GetError() + ")");
        return nullptr;
    }
    // The flags let the hardware choose another rate or channel count, but not another sample
    // format. The real values are therefore queried afterwards instead of taken from kRate.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Log::Write(std::string("audio: no sound (") + Mix_GetError() + ")");
        // Balances the SDL_InitSubSystem() above, since no device object will exist to do it in
        // its destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // Must match the size of mChannelState, which is indexed by mixer channel.
    Mix_AllocateChannels(kChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    Log::Write("audio: open, " + std::to_string(freq) + " Hz, " + std::to_string(channels) + " channel(s)");
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(resourceRoot));
}

MixerAudioDevice::MixerAudioDevice(std::string resourceRoot)
    : mRoot(std::move(resourceRoot)), mChannelState(kChannels) {}

bool MixerAudioDevice::IsLost() const { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }

// Also right after SDL_Quit (an app torn down before its device): SDL then treats the closed
// device as unknown and the mixer calls below only free memory.
MixerAudioDevice::~MixerAudioDevice() {
    // Ends all playback before the samples under it are freed.
    Mix_HaltChannel(-1);
    for (auto& [path, clip] : mClips) {
        auto* mc = static_cast<MixerClip*>(clip.get());
        Mix_FreeChunk(mc->mChunk);
        // Sources may still hold the clip; it must not point at freed samples.
        mc->mChunk = nullptr;
        mc->mOwner = nullptr;
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Results are cached both ways: a loaded clip is shared, and a failed path is remembered, so a
// file added later is not found until a new device opens.
std::shared_ptr<AudioClip> MixerAudioDevice::LoadClip(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = mClips.find(path); it != mClips.end()) return it->second;
    if (mMissing.count(path) != 0) return nullptr;

    namespace fs = std::filesystem;
    const fs::path base = fs::path(mRoot) / path;
    std::vector<fs::path> candidates;
    // A dot in the name counts as an extension, so the appended names are tried as well: "a.wav"
    // leads to "a.wav", "a.wav.wav" and "a.wav.ogg", in that order.
    if (base.has_extension()) candidates.push_back(base);
    candidates.push_back(fs::path(base.string() + ".wav"));
    candidates.push_back(fs::path(base.string() + ".ogg"));
    for (const fs::path& file : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (chunk == nullptr) {
            Log::Write("audio: cannot read " + file.string() + " (" + Mix_GetError() + ")");
            // An existing file that cannot be decoded ends the search; later candidates are not
            // tried.
            break;
        }
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        // Mix_LoadWAV converts samples to the device's format, so the length follows from the
        // device's spec, not the file's. With 16-bit mono at 22050 Hz, 44100 bytes / 2 / 22050 is
        // 1 second.
        const int frameBytes = std::max(1, channels) * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        const double seconds = freq > 0 ? static_cast<double>(chunk->alen) / frameBytes / freq : 0.0;
        auto clip = std::make_shared<MixerClip>(path, seconds, chunk, this);
        mClips.emplace(path, clip);
        return clip;
    }
    if (!mMissing.count(path)) Log::Write("audio: no clip at " + path);
    mMissing[path] = true;
    return nullptr;
}

// Ids start at 1, which leaves 0 to mark a channel without an owner.
AudioDevice::SourceId MixerAudioDevice::CreateSource() { return mNextSource++; }

void MixerAudioDevice::DestroySource(SourceId source) {
    // Stop() writes a -1 entry for the source into mMainChannel, so the erase must follow it.
    Stop(source);
    mMainChannel.erase(source);
}

// Gives null for a clip of another device, whose samples this one must not play.
Mix_Chunk* MixerAudioDevice::ChunkOf(const AudioClip& clip) const {
    const auto* mc = dynamic_cast<const MixerClip*>(&clip);
    return mc != nullptr && mc->mOwner == this ? mc->mChunk : nullptr;
}

// The channel must lie in 0..kChannels-1, so callers rule out the -1 of a failed start first. A
// paused channel still counts as playing in SDL_mixer and stays owned.
bool MixerAudioDevice::Owns(int channel, SourceId source) const {
    const Channel& c = mChannelState[static_cast<size_t>(channel)];
    return c.owner == source && Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == c.chunk;
}

int MixerAudioDevice::Start(SourceId source, Mix_Chunk* chunk, float volume, bool loop) {
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_Playing(ch) != 0) continue;
        // The volume goes on before the chunk starts, so the first samples already have it.
        Mix_Volume(ch, ToMixVolume(volume));
        // A loop count of -1 repeats until halted; 0 plays the chunk once.
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            Log::Write(std::string("audio: cannot play (") + Mix_GetError() + ")");
            return -1;
        }
        mChannelState[static_cast<size_t>(ch)] = Channel{source, chunk};
        return ch;
    }
    if (!mWarnedBusy) {
        Log::Write("audio: every channel is busy; a sound was dropped");
        mWarnedBusy = true;
    }
    return -1;
}

void MixerAudioDevice::Play(SourceId source, const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (chunk == nullptr) return;
    // Halting first frees the old main channel, so a restart finds room even when all the others
    // are busy. One-shots keep running.
    if (auto it = mMainChannel.find(source); it != mMainChannel.end() && it->second >= 0 && Owns(it->second, source))
        Mix_HaltChannel(it->second);
    mMainChannel[source] = Start(source, chunk, volume, loop);
}

void MixerAudioDevice::PlayOneShot(SourceId source, const AudioClip& clip, float volume) {
    // The channel is not kept in mMainChannel, so IsPlaying() ignores it, while Stop() and
    // SetVolume() still find it by its owner.
    if (Mix_Chunk* chunk = ChunkOf(clip)) Start(source, chunk, volume, false);
}

void MixerAudioDevice::Stop(SourceId source) {
    for (int ch = 0; ch < kChannels; ++ch) {
        // Owns() reads the channel's note, so the halt has to come before the note is cleared.
        if (Owns(ch, source)) Mix_HaltChannel(ch);
        if (mChannelState[static_cast<size_t>(ch)].owner == source) mChannelState[static_cast<size_t>(ch)] = Channel{};
    }
    mMainChannel[source] = -1;
}

bool MixerAudioDevice::IsPlaying(SourceId source) const {
    const auto it = mMainChannel.find(source);
    return it != mMainChannel.end() && it->second >= 0 && Owns(it->second, source);
}

void MixerAudioDevice::SetPaused(SourceId source, bool paused) {
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!Owns(ch, source)) continue;
        if (paused) Mix_Pause(ch);
        else Mix_Resume(ch);
    }
}

int MixerAudioDevice::ActiveVoices(SourceId source) const {
    int n = 0;
    for (int ch = 0; ch < kChannels; ++ch)
        if (Owns(ch, source)) ++n;
    return n;
}

// Reaches only channels that are sounding now; later playbacks bring their own volume.
void MixerAudioDevice::SetVolume(SourceId source, float volume) {
    for (int ch = 0; ch < kChannels; ++ch)
        if (Owns(ch, source)) Mix_Volume(ch, ToMixVolume(volume));
}

} // namespace engine
