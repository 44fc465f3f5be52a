#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The process-wide sound device. The first call to Device() opens SDL_mixer; when that fails (no
// sound card, SDL_AUDIODRIVER pointing nowhere) a silent device stands in and the game goes on
// without sound. Main thread only.
class Audio {
public:
    // Never null. Opens the mixer on first use, and again after the sound system was shut down.
    static AudioDevice& Device();
    // The device if one is open, without opening one (for destructors); may be null.
    static AudioDevice* Current();

    // Whether sound reaches a speaker (false with the silent device or before the first use).
    static bool IsOpen();

    // Replaces the device (tests install a RecordingAudioDevice). Sources made on the old device
    // move to the new one on their next call, without their playbacks.
    static void SetDevice(std::unique_ptr<AudioDevice> device);

    // Closes the device; the next Device() call opens a fresh one.
    static void Close();

    // Where clips are looked up: the engine's resource root (Resources::Root) unless set here.
    static void SetResourceRoot(const std::string& root);
    static std::string ResourceRoot();

    // Bumped on every device change; sources use it to notice that their device went away.
    static std::uint64_t Generation();
};

} // namespace engine
