#include "engine/audio/Audio.h"

#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/render/Resources.h"

namespace engine {

namespace {

struct State {
    std::unique_ptr<AudioDevice> device;
    std::uint64_t generation = 0;
    std::string root;
    bool rootSet = false;
};

// Never destroyed: sources living in static trees are torn down at exit after any ordinary
// static, and must still find the device (or its absence) here.
State& S() {
    static State* s = new State();
    return *s;
}

} // namespace

AudioDevice& Audio::Device() {
    State& s = S();
    if (s.device && s.device->IsLost()) {
        s.device.reset();
        ++s.generation;
    }
    if (!s.device) {
        std::unique_ptr<AudioDevice> mixer = MixerAudioDevice::Open(ResourceRoot());
        s.device = mixer ? std::move(mixer) : std::make_unique<SilentAudioDevice>();
        ++s.generation;
    }
    return *s.device;
}

AudioDevice* Audio::Current() { return S().device.get(); }

bool Audio::IsOpen() { return S().device && S().device->IsOpen(); }

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    State& s = S();
    s.device = std::move(device);
    ++s.generation;
}

void Audio::Close() {
    State& s = S();
    s.device.reset();
    ++s.generation;
}

void Audio::SetResourceRoot(const std::string& root) {
    S().root = root;
    S().rootSet = true;
}

std::string Audio::ResourceRoot() {
    State& s = S();
    return s.rootSet ? s.root : Resources::Root();
}

std::uint64_t Audio::Generation() { return S().generation; }

} // namespace engine
