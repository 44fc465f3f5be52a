#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

// A sound source on a node, as in Unity: one clip, a volume, a loop flag; Play() restarts the clip
// from the beginning, PlayOneShot() layers another play of it on top without cutting earlier ones.
// A source without a clip plays silence. Its sounds stop when the component is destroyed, and
// hold while the app is in the background (a phone game must not play on behind other apps).
class AudioSource : public Component {
public:
    AudioSource() = default;
    // A copy takes the clip, volume and loop flag, not the playbacks.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> clip);
    const AudioClip* GetClip() const { return mClip.get(); }

    // Linear gain, clamped to 0..1; applies at once to what is playing.
    void SetVolume(float volume);
    float GetVolume() const { return mVolume; }

    // Takes effect with the next Play().
    void SetLoop(bool loop) { mLoop = loop; }
    bool GetLoop() const { return mLoop; }

    void Play();
    void PlayOneShot();
    void Stop();
    // The main playback (Play) is running; one-shots do not count.
    bool IsPlaying() const;

protected:
    void OnApplicationPause(bool paused) override;

private:
    // The id on the current device, made (again) when the device changed.
    AudioDevice::SourceId Id();

    std::shared_ptr<AudioClip> mClip;
    float mVolume = 1.0f;
    bool mLoop = false;
    AudioDevice::SourceId mId = 0;
    std::uint64_t mGeneration = 0;
};

} // namespace engine
