#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

// Stands in when no sound device could be opened: loads nothing, plays nothing, never fails.
class SilentAudioDevice final : public AudioDevice {
public:
    bool IsOpen() const override { return false; }
    std::shared_ptr<AudioClip> LoadClip(const std::string&) override { return nullptr; }
    SourceId CreateSource() override { return ++mNext; }
    void DestroySource(SourceId) override {}
    void Play(SourceId, const AudioClip&, float, bool) override {}
    void PlayOneShot(SourceId, const AudioClip&, float) override {}
    void Stop(SourceId) override {}
    bool IsPlaying(SourceId) const override { return false; }
    void SetVolume(SourceId, float) override {}
    void SetPaused(SourceId, bool) override {}

private:
    SourceId mNext = 0;
};

} // namespace engine
