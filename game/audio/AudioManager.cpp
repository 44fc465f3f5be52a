#include "audio/AudioManager.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"

std::unique_ptr<AudioManager> AudioManager::mInstance;

namespace {

constexpr const char* kNodeName = "AudioManager";

engine::SceneTree* gTree = nullptr;
// Used when no tree was given (a tool or test without an app): sources need a node to live on.
std::unique_ptr<engine::SceneTree> gOwnTree;

} // namespace

// Rides on the manager's node and tells the manager when the node dies with its tree (an app
// torn down in a test), so the manager never touches a dead node; it makes a new one on next need.
class AudioManager::NodeWatch final : public engine::Component {
public:
    explicit NodeWatch(engine::SceneTree* tree) : mTree(tree) {}
    NodeWatch(const NodeWatch&) = delete;
    ~NodeWatch() override {
        if (mReleased || !mInstance || mInstance->mAudioManager != GetNode()) return;
        if (gTree == mTree) gTree = nullptr;
        mInstance->ForgetNode();
    }
    bool mReleased = false;

private:
    engine::SceneTree* mTree;
};

AudioManager& AudioManager::Instance() {
    if (!mInstance) mInstance.reset(new AudioManager());
    return *mInstance;
}

void AudioManager::ResetInstance() {
    if (mInstance && mInstance->mAudioManager != nullptr) {
        if (mInstance->mWatch != nullptr) mInstance->mWatch->mReleased = true;
        mInstance->mAudioManager->Destroy();
    }
    mInstance.reset();
    gOwnTree.reset();
}

void AudioManager::SetSceneTree(engine::SceneTree* tree) { gTree = tree; }

AudioManager::AudioManager() { EnsureNode(); }

void AudioManager::ForgetNode() {
    mAudioManager = nullptr;
    mWatch = nullptr;
    mSeDictionary.clear();
    mBgmDictionary.clear();
    mJingleDictionary.clear();
    // The sources went with the node, so nothing plays any more.
    mCurrentBGM = SoundId::NUM;
    mSwitchBgm = SoundId::NUM;
}

void AudioManager::EnsureNode() {
    if (mAudioManager != nullptr) return;
    engine::SceneTree* tree = gTree;
    if (tree == nullptr && engine::App::Get() != nullptr) tree = &engine::App::Get()->Tree();
    if (tree == nullptr) {
        if (!gOwnTree) gOwnTree = std::make_unique<engine::SceneTree>();
        tree = gOwnTree.get();
    }
    // The name is reserved for this node: reuse one that exists rather than make a second.
    mAudioManager = tree->Find(kNodeName);
    // A node still waiting for its deferred destruction (a reset in this frame) cannot be kept.
    if (mAudioManager != nullptr && mAudioManager->IsDestroying()) mAudioManager = nullptr;
    if (mAudioManager == nullptr) {
        mAudioManager = tree->CreateNode(kNodeName);
        if (mAudioManager != nullptr) mAudioManager->DontDestroyOnLoad();
    }
    if (mAudioManager != nullptr) mWatch = mAudioManager->AddComponent<NodeWatch>(tree);
}

// The node and its sources belong to the scene tree, which may already be gone at process exit.
AudioManager::~AudioManager() = default;

engine::AudioSource* AudioManager::Find(const std::map<SoundId::ID, engine::AudioSource*>& dictionary, SoundId::ID id) {
    const auto it = dictionary.find(id);
    return it == dictionary.end() ? nullptr : it->second;
}

engine::AudioSource* AudioManager::Add(std::map<SoundId::ID, engine::AudioSource*>& dictionary, SoundId::ID id,
                                       float volume) {
    if (engine::AudioSource* existing = Find(dictionary, id)) return existing;
    EnsureNode();
    if (mAudioManager == nullptr) return nullptr;
    engine::AudioSource* source = mAudioManager->AddComponent<engine::AudioSource>();
    if (source == nullptr) return nullptr;
    const std::string path = SoundId::GetResourcePath(id);
    // A missing clip leaves the source without one: it plays silence.
    if (!path.empty()) source->SetClip(engine::Audio::Device().LoadClip(path));
    source->SetVolume(volume);
    dictionary[id] = source;
    return source;
}

void AudioManager::AddSe(SoundId::ID id) { Add(mSeDictionary, id, mSeVolume); }
void AudioManager::AddBgm(SoundId::ID id) { Add(mBgmDictionary, id, mBgmVolume); }
void AudioManager::AddJingle(SoundId::ID id) { Add(mJingleDictionary, id, mBgmVolume); }

void AudioManager::PlayOneShotSe(SoundId::ID id) {
    if (id == SoundId::SE_ZERO || !(mSeVolume > 0.0f)) return;
    const double now = engine::Time::Monotonic();
    // The epsilon keeps a repeat exactly 0.03 s later from being lost to rounding of the clock.
    if (id == mLastPlaySeId && std::fabs(now - mLastPlaySeTime) < SE_REPEAT_GUARD_TIME - 1e-9) return;
    mLastPlaySeId = id;
    mLastPlaySeTime = now;
    if (engine::AudioSource* source = Add(mSeDictionary, id, mSeVolume)) source->PlayOneShot();
}

void AudioManager::StopSe(SoundId::ID id) {
    if (engine::AudioSource* source = Find(mSeDictionary, id)) source->Stop();
}

void AudioManager::PlayBgm() {
    if (mPrevBGM != SoundId::NUM) PlayBgm(mPrevBGM, true);
}

void AudioManager::PlayBgm(SoundId::ID id, bool loopFlg) {
    if (id == mCurrentBGM) return;
    mPrevBGM = id;
    if (engine::AudioSource* current = Find(mBgmDictionary, mCurrentBGM)) current->Stop();
    if (engine::AudioSource* source = Add(mBgmDictionary, id, mBgmVolume)) {
        source->SetLoop(loopFlg);
        source->Play();
    }
    mCurrentBGM = id;
}

void AudioManager::StopBgm() {
    if (engine::AudioSource* current = Find(mBgmDictionary, mCurrentBGM)) current->Stop();
    mCurrentBGM = SoundId::NUM;
}

void AudioManager::StopBgm(SoundId::ID id) {
    if (engine::AudioSource* source = Find(mBgmDictionary, id)) source->Stop();
}

void AudioManager::PauseBgm(bool stop) {
    if (stop) {
        if (engine::AudioSource* current = Find(mBgmDictionary, mCurrentBGM)) current->Stop();
        return;
    }
    const SoundId::ID resume = mCurrentBGM;
    mCurrentBGM = SoundId::NUM;
    PlayBgm(resume, true);
}

void AudioManager::SwitchBgm(SoundId::ID id) {
    if (id != SoundId::NUM) {
        mSwitchBgm = mCurrentBGM;
        PlayBgm(id, true);
        return;
    }
    PlayBgm(mSwitchBgm, true);
    mSwitchBgm = SoundId::NUM;
}

void AudioManager::PlayJingle(SoundId::ID id) {
    if (id == SoundId::SE_ZERO || !(mBgmVolume > 0.0f)) return;
    if (engine::AudioSource* source = Add(mJingleDictionary, id, mBgmVolume)) source->PlayOneShot();
}

void AudioManager::SetSeVolume(float volume) {
    mSeVolume = volume;
    for (auto& [id, source] : mSeDictionary) source->SetVolume(volume);
}

void AudioManager::SetBgmVolume(float volume) {
    mBgmVolume = volume;
    for (auto& [id, source] : mBgmDictionary) source->SetVolume(volume);
    for (auto& [id, source] : mJingleDictionary) source->SetVolume(volume);
}
