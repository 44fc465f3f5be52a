/*
 * Passes a source's calls on to the current sound device, under an id that the device hands out.
 * Calls that need a device go through Id(), which may open one; the destructor, the pause hook and
 * IsPlaying() use only a device that already exists, so they never open one. The stored generation
 * shows whether the id still belongs to that device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), mClip(other.mClip), mVolume(other.mVolume), mLoop(other.mLoop) {}

AudioSource::~AudioSource() {
    AudioDevice* device = Audio::Current();
    if (device != nullptr && mGeneration != 0 && mGeneration == Audio::Generation()) device->DestroySource(mId);
}

AudioDevice::SourceId AudioSource::Id() {
    AudioDevice& device = Audio::Device();
    // Device() has to run before this test, as it may swap the device and raise the generation. A
    // new source holds 0, which differs from the generation of any installed device, so its first
    // call gets an id.
    if (mGeneration != Audio::Generation()) {
        mId = device.CreateSource();
        mGeneration = Audio::Generation();
        if (mClip) device.SetClip(mId, mClip.get());
    }
    return mId;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    mClip = std::move(clip);
    const AudioDevice::SourceId id = Id();
    Audio::Device().SetClip(id, mClip.get());
}

void AudioSource::SetVolume(float volume) {
    // NaN (a broken setting) counts as silence.
    mVolume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    const AudioDevice::SourceId id = Id();
    Audio::Device().SetVolume(id, mVolume);
}

void AudioSource::Play() {
    const AudioDevice::SourceId id = Id();
    // The loop flag and volume are read here; without a clip, Play() silences the source,
    // one-shots included.
    if (mClip) Audio::Device().Play(id, *mClip, mVolume, mLoop);
    else Audio::Device().Stop(id);
}

void AudioSource::PlayOneShot() {
    const AudioDevice::SourceId id = Id();
    if (mClip) Audio::Device().PlayOneShot(id, *mClip, mVolume);
}

void AudioSource::Stop() {
    const AudioDevice::SourceId id = Id();
    Audio::Device().Stop(id);
}

void AudioSource::OnApplicationPause(bool paused) {
    AudioDevice* device = Audio::Current();
    if (device != nullptr && mGeneration != 0 && mGeneration == Audio::Generation()) device->SetPaused(mId, paused);
}

bool AudioSource::IsPlaying() const {
    const AudioDevice* device = Audio::Current();
    return device != nullptr && !device->IsLost() && mGeneration != 0 && mGeneration == Audio::Generation() &&
           device->IsPlaying(mId);
}

} // namespace engine
