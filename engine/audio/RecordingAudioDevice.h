#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A fake device for tests: loads any clip path (except those marked missing), plays nothing and
// records every call in order. A non-looping main playback runs until FinishPlayback() says it
// has played out; a looping one until it is stopped.
class RecordingAudioDevice final : public AudioDevice {
public:
    enum class Op { Load, Play, OneShot, Stop, Volume, Pause, Resume };
    struct Event {
        Op op;
        SourceId source;
        std::string path; // the source's clip (Load: the requested path)
        float volume;
        bool loop;
    };

    bool IsOpen() const override { return true; }
    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    SourceId CreateSource() override;
    void DestroySource(SourceId source) override;
    void SetClip(SourceId source, const AudioClip* clip) override;
    void Play(SourceId source, const AudioClip& clip, float volume, bool loop) override;
    void PlayOneShot(SourceId source, const AudioClip& clip, float volume) override;
    void Stop(SourceId source) override;
    bool IsPlaying(SourceId source) const override;
    void SetVolume(SourceId source, float volume) override;
    void SetPaused(SourceId source, bool paused) override;

    // Makes LoadClip answer nullptr for this path.
    void SetMissing(const std::string& path) { mMissing.insert(path); }
    // Non-looping main playbacks end as if they had played to the end.
    void FinishPlayback();

    const std::vector<Event>& Events() const { return mEvents; }
    void ClearEvents() { mEvents.clear(); }
    // How many events of this kind name this clip path.
    int Count(Op op, const std::string& path) const;
    // The path of the clip whose main playback is running on some source, for each such source.
    std::vector<std::string> Playing() const;
    // Current volume of the live source that holds the clip `path` (-1 when none).
    float VolumeOf(const std::string& path) const;
    int SourceCount() const { return static_cast<int>(mSources.size()); }

private:
    struct Source {
        std::string clip;
        float volume = 1.0f;
        bool playing = false;
        bool loop = false;
    };
    void Record(Op op, SourceId id, const std::string& path, float volume, bool loop);

    std::map<std::string, std::shared_ptr<AudioClip>> mClips;
    std::set<std::string> mMissing;
    std::map<SourceId, Source> mSources;
    std::vector<Event> mEvents;
    SourceId mNext = 1;
};

} // namespace engine
