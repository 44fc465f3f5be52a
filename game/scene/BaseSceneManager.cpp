/*
 * Start resets the timer and flags, then runs SubStart before the first SubUpdateBySec, so
 * subclasses can set up what that hook reads. After that Update samples the back key and passes it
 * to FrameStep, which drives the other frame hooks. The sink is one pointer shared by all
 * managers, so it outlasts a scene change.
 */
#include "scene/BaseSceneManager.h"

#include "engine/input/Input.h"
#include "scene/IPlayTimeSink.h"

namespace {
IPlayTimeSink* gPlayTimeSink = nullptr;
}

void BaseSceneManager::SetPlayTimeSink(IPlayTimeSink* sink) { gPlayTimeSink = sink; }
IPlayTimeSink* BaseSceneManager::GetPlayTimeSink() { return gPlayTimeSink; }

void BaseSceneManager::Awake() { SubAwake(); }

void BaseSceneManager::Start() {
    mTimeMeter = 0.0f;
    mEscapeKeyFlg = false;
    mPauseFlg = false;
    SubStart();
    // Fill every per-second display on the first frame.
    SubUpdateBySec();
}

void BaseSceneManager::Update(float deltaTime) { FrameStep(deltaTime, engine::Input::GetKey(engine::Key::Back)); }

void BaseSceneManager::FrameStep(float deltaTime, bool backKeyHeld) {
    mTimeMeter += deltaTime;
    // At most one tick per frame: 0.98 + 0.05 gives 1.03, which ticks once and restarts from 0,
    // and a 3-second frame also counts as one second.
    if (mTimeMeter >= 1.0f) {
        SubUpdateBySec();
        mTimeMeter = 0.0f; // the part above one second is dropped on purpose
        if (gPlayTimeSink != nullptr) gPlayTimeSink->AddPlayTimeSecond();
    }
    SubUpdate(deltaTime);
    if (backKeyHeld && !mEscapeKeyFlg) SubBackKeyAction();
    // Stored after the test, so a held key fires SubBackKeyAction in its first frame only and must
    // be released before it fires again.
    mEscapeKeyFlg = backKeyHeld;
}

void BaseSceneManager::OnApplicationPause(bool paused) { OnApplicationPauseAction(paused); }

void BaseSceneManager::OnApplicationPauseAction(bool pauseStatus) {
    if (pauseStatus) {
        SubOnPauseAction();
        // Remembers that a pause was seen, so a resume notification without one before it runs no
        // hook.
        mPauseFlg = true;
    } else if (mPauseFlg) {
        SubOnResumeAction();
        mPauseFlg = false;
    }
}
