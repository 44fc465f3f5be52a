#pragma once

#include <map>
#include <memory>

#include "audio/SoundId.h"

namespace engine {
class AudioSource;
class Node;
class SceneTree;
} // namespace engine

// The game's player of effects, music and jingles, a process-wide singleton.
//
// Sounds load on first need, one audio source per sound and kind, all on the manager's own node
// "AudioManager", which survives scene loads. Effects use the effect volume, music and jingles the
// music volume (linear gains 0..1). An effect asked for again within 0.03 s of itself (by the
// monotonic engine clock, not frame time) is dropped. The kind of a sound follows from the call
// that plays it: the game-over jingle is started with PlayBgm.
class AudioManager {
public:
    static constexpr double SE_REPEAT_GUARD_TIME = 0.03;

    static AudioManager& Instance();
    // Forgets the instance and destroys its node; the next Instance() starts afresh. For tests.
    static void ResetInstance();
    // The tree the manager's node is made in; by default the running app's tree (or a private one
    // when there is no app). Tests give their own. Takes effect for an instance created afterwards.
    static void SetSceneTree(engine::SceneTree* tree);

    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
    ~AudioManager();

    void AddSe(SoundId::ID id);
    void AddBgm(SoundId::ID id);
    void AddJingle(SoundId::ID id);

    void PlayOneShotSe(SoundId::ID id);
    void StopSe(SoundId::ID id);

    SoundId::ID GetBgm() const { return mCurrentBGM; }
    // Starts the most recently started music again, looping (nothing while it is current).
    void PlayBgm();
    // Switches the music to id; nothing when id is already the current music.
    void PlayBgm(SoundId::ID id, bool loopFlg = true);
    void StopBgm();
    void StopBgm(SoundId::ID id);
    // true: stops the current music but keeps it current; false: restarts it from the beginning.
    void PauseBgm(bool stop);
    // Plays id and remembers the music it replaces; NUM goes back to the remembered music.
    void SwitchBgm(SoundId::ID id);

    void PlayJingle(SoundId::ID id);

    void SetSeVolume(float volume);
    void SetBgmVolume(float volume);

    // Carries every audio source; kept across scene loads.
    engine::Node* mAudioManager = nullptr;
    std::map<SoundId::ID, engine::AudioSource*> mSeDictionary;
    std::map<SoundId::ID, engine::AudioSource*> mBgmDictionary;
    std::map<SoundId::ID, engine::AudioSource*> mJingleDictionary;
    float mSeVolume = 0.5f;
    float mBgmVolume = 0.5f;
    SoundId::ID mCurrentBGM = SoundId::NUM;
    SoundId::ID mPrevBGM = SoundId::NUM;
    SoundId::ID mSwitchBgm = SoundId::NUM;
    SoundId::ID mLastPlaySeId = SoundId::SE_ZERO;
    double mLastPlaySeTime = 0.0; // engine::Time::Monotonic seconds

private:
    class NodeWatch;

    AudioManager();
    void EnsureNode();
    void ForgetNode();
    engine::AudioSource* Add(std::map<SoundId::ID, engine::AudioSource*>& dictionary, SoundId::ID id, float volume);
    static engine::AudioSource* Find(const std::map<SoundId::ID, engine::AudioSource*>& dictionary, SoundId::ID id);

    static std::unique_ptr<AudioManager> mInstance;
    NodeWatch* mWatch = nullptr;
};
