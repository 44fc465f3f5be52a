#pragma once

#include <memory>
#include <string>

#include "../io/TempDir.h"
#include "audio/AudioManager.h"
#include "audio/SoundId.h"
#include "data/Global.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/io/PersistentDataPath.h"

// A scene tree with a fresh player record in a temporary data folder and a recording audio
// device, so a test can ask which sounds a handler played.
class UiFixture {
public:
    UiFixture() {
        engine::SetPersistentDataPath(mDir.Path());
        Global::ResetInstance();
        auto device = std::make_unique<engine::RecordingAudioDevice>();
        audio = device.get();
        engine::Audio::SetDevice(std::move(device));
        AudioManager::ResetInstance();
        AudioManager::SetSceneTree(&tree);
        root = tree.CreateNode("Root");
    }
    ~UiFixture() {
        AudioManager::ResetInstance();
        AudioManager::SetSceneTree(nullptr);
        engine::Audio::Close();
        Global::ResetInstance();
        engine::SetPersistentDataPath("");
    }
    UiFixture(const UiFixture&) = delete;
    UiFixture& operator=(const UiFixture&) = delete;

    // How often the sound effect was started as a one-shot.
    int SeCount(SoundId::ID id) const {
        return audio->Count(engine::RecordingAudioDevice::Op::OneShot, SoundId::GetResourcePath(id));
    }

    TempDir mDir;
    engine::SceneTree tree;
    engine::RecordingAudioDevice* audio = nullptr;
    engine::Node* root = nullptr;
};
