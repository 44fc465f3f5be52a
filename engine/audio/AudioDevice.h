#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// The sound back end behind AudioSource: the SDL_mixer device, a silent one when no device could
// be opened, or a recording fake in tests. Main thread only.
//
// A source has one main playback (Play: from the start, optionally looping; a new Play replaces
// it) and any number of overlapping one-shots (PlayOneShot) that run to their end unless the
// source is stopped. Volumes are linear gains 0..1.
class AudioDevice {
public:
    using SourceId = std::uint32_t;

    virtual ~AudioDevice() = default;

    // True when sound actually reaches a speaker.
    virtual bool IsOpen() const = 0;
    // True once the sound system under the device was shut down (SDL_Quit at the end of an app);
    // Audio then replaces it with a fresh device on next use.
    virtual bool IsLost() const { return false; }

    // The clip at a resource path such as "Sounds/pp_other_pyoko" (a .wav or .ogg under the resource
    // root; an explicit extension is also accepted). Loaded once, then shared. nullptr when the
    // clip is missing or unreadable (logged once).
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;

    virtual SourceId CreateSource() = 0;
    // Stops the source's playbacks and forgets it.
    virtual void DestroySource(SourceId source) = 0;

    // Tells the device which clip the source holds (nullptr: none). Only for bookkeeping.
    virtual void SetClip(SourceId /*source*/, const AudioClip* /*clip*/) {}
    virtual void Play(SourceId source, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void PlayOneShot(SourceId source, const AudioClip& clip, float volume) = 0;
    // Stops the main playback and every one-shot of the source.
    virtual void Stop(SourceId source) = 0;
    // Whether the main playback is still running (one-shots do not count).
    virtual bool IsPlaying(SourceId source) const = 0;
    // Applies at once to everything the source is playing.
    virtual void SetVolume(SourceId source, float volume) = 0;
    // Holds (true) or continues (false) everything the source is playing, where it was.
    virtual void SetPaused(SourceId source, bool paused) = 0;
};

} // namespace engine
