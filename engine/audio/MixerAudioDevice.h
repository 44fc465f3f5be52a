#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

// SDL_mixer back end. Every playback, looping music included, is a decoded chunk on a mixer
// channel: looping is sample-exact, a source's volume is its channels' volume, and music, jingles
// and effects overlap freely. Clips are kept until the device closes.
class MixerAudioDevice final : public AudioDevice {
public:
    // nullptr when the audio device cannot be opened (logged).
    static std::unique_ptr<MixerAudioDevice> Open(const std::string& resourceRoot);
    ~MixerAudioDevice() override;

    bool IsOpen() const override { return true; }
    bool IsLost() const override;
    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    SourceId CreateSource() override;
    void DestroySource(SourceId source) override;
    void Play(SourceId source, const AudioClip& clip, float volume, bool loop) override;
    void PlayOneShot(SourceId source, const AudioClip& clip, float volume) override;
    void Stop(SourceId source) override;
    bool IsPlaying(SourceId source) const override;
    void SetVolume(SourceId source, float volume) override;
    void SetPaused(SourceId source, bool paused) override;

    // Channels now sounding for the source, main playback and one-shots together.
    int ActiveVoices(SourceId source) const;

    static constexpr int kChannels = 32;

private:
    class MixerClip;
    struct Channel {
        SourceId owner = 0;
        Mix_Chunk* chunk = nullptr;
    };

    explicit MixerAudioDevice(std::string resourceRoot);
    Mix_Chunk* ChunkOf(const AudioClip& clip) const;
    // Starts `chunk` on a free channel at `volume`; the channel, or -1 when all are busy.
    int Start(SourceId source, Mix_Chunk* chunk, float volume, bool loop);
    bool Owns(int channel, SourceId source) const;

    std::string mRoot;
    std::map<std::string, std::shared_ptr<AudioClip>> mClips;
    std::map<std::string, bool> mMissing;
    std::map<SourceId, int> mMainChannel;
    std::vector<Channel> mChannelState;
    SourceId mNextSource = 1;
    bool mWarnedBusy = false;
};

} // namespace engine
