/*
 * Imitates a sound device in memory so that tests can inspect what was asked of it. Calls update
 * the state of a source in mSources, and most also append an event to mEvents; creating or
 * destroying a source and setting its clip leave no event. The query methods read one of these two
 * stores, so clearing the events does not affect the sources.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include <algorithm>

namespace engine {

void RecordingAudioDevice::Record(Op op, SourceId id, const std::string& path, float volume, bool loop) {
    mEvents.push_back(Event{op, id, path, volume, loop});
}

std::shared_ptr<AudioClip> RecordingAudioDevice::LoadClip(const std::string& path) {
    // Recorded before the checks, so requests for missing or empty paths are counted too.
    Record(Op::Load, 0, path, 0.0f, false);
    if (path.empty() || mMissing.count(path) != 0) return nullptr;
    auto& clip = mClips[path];
    // Every fake clip lasts one second, and repeated loads of a path share one object.
    if (!clip) clip = std::make_shared<AudioClip>(path, 1.0);
    return clip;
}

AudioDevice::SourceId RecordingAudioDevice::CreateSource() {
    const SourceId id = mNext++;
    mSources[id] = Source{};
    return id;
}

void RecordingAudioDevice::DestroySource(SourceId source) { mSources.erase(source); }

void RecordingAudioDevice::SetClip(SourceId source, const AudioClip* clip) {
    mSources[source].clip = clip != nullptr ? clip->GetPath() : std::string();
}

void RecordingAudioDevice::Play(SourceId source, const AudioClip& clip, float volume, bool loop) {
    // Indexing the map creates the entry if the id is unknown.
    Source& s = mSources[source];
    s.clip = clip.GetPath();
    s.volume = volume;
    s.playing = true;
    s.loop = loop;
    Record(Op::Play, source, s.clip, volume, loop);
}

// Overwrites the source's clip and volume but leaves its playing and loop flags alone, as a
// one-shot is not the main playback.
void RecordingAudioDevice::PlayOneShot(SourceId source, const AudioClip& clip, float volume) {
    Source& s = mSources[source];
    s.clip = clip.GetPath();
    s.volume = volume;
    Record(Op::OneShot, source, s.clip, volume, false);
}

void RecordingAudioDevice::Stop(SourceId source) {
    Source& s = mSources[source];
    s.playing = false;
    // Clip and volume survive a stop, so VolumeOf() still finds the source.
    Record(Op::Stop, source, s.clip, s.volume, s.loop);
}

bool RecordingAudioDevice::IsPlaying(SourceId source) const {
    const auto it = mSources.find(source);
    return it != mSources.end() && it->second.playing;
}

void RecordingAudioDevice::SetVolume(SourceId source, float volume) {
    Source& s = mSources[source];
    s.volume = volume;
    Record(Op::Volume, source, s.clip, volume, s.loop);
}

void RecordingAudioDevice::SetPaused(SourceId source, bool paused) {
    Source& s = mSources[source];
    // The playing flag stays as it was: a paused source still reports IsPlaying().
    Record(paused ? Op::Pause : Op::Resume, source, s.clip, s.volume, s.loop);
}

void RecordingAudioDevice::FinishPlayback() {
    for (auto& [id, s] : mSources)
        if (!s.loop) s.playing = false;
}

int RecordingAudioDevice::Count(Op op, const std::string& path) const {
    return static_cast<int>(std::count_if(mEvents.begin(), mEvents.end(),
                                          [&](const Event& e) { return e.op == op && e.path == path; }));
}

std::vector<std::string> RecordingAudioDevice::Playing() const {
    std::vector<std::string> out;
    for (const auto& [id, s] : mSources)
        if (s.playing) out.push_back(s.clip);
    return out;
}

float RecordingAudioDevice::VolumeOf(const std::string& path) const {
    // Sources are visited by rising id, so the oldest holder of the clip answers.
    for (const auto& [id, s] : mSources)
        if (s.clip == path) return s.volume;
    return -1.0f;
}

} // namespace engine
