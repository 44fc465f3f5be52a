#pragma once

#include "engine/core/Component.h"

class IPlayTimeSink;

// Base of every scene manager: turns the engine's frame into a per-frame hook, a once-per-second
// hook, a back-key press hook, and pause/resume hooks. Each tick of the per-second hook also adds
// one second of play time to the sink set with SetPlayTimeSink (the player record).
class BaseSceneManager : public engine::Component {
public:
    // The process-wide receiver of play-time seconds; null counts nowhere. Not owned.
    static void SetPlayTimeSink(IPlayTimeSink* sink);
    static IPlayTimeSink* GetPlayTimeSink();

    // The frame step: accumulate, per-second tick (remainder dropped), SubUpdate, back-key edge.
    // backKeyHeld is whether the back key is down in this frame.
    void FrameStep(float deltaTime, bool backKeyHeld);
    // The engine's pause notification.
    virtual void OnApplicationPauseAction(bool pauseStatus);

    float mTimeMeter = 0.0f;
    bool mEscapeKeyFlg = false;
    bool mPauseFlg = false;

protected:
    virtual void SubAwake() {}
    virtual void SubStart() {}
    virtual void SubUpdate(float /*deltaTime*/) {}
    virtual void SubUpdateBySec() {}
    virtual void SubOnPauseAction() {}
    virtual void SubOnResumeAction() {}
    virtual void SubBackKeyAction() {}

    void Awake() override;
    void Start() override;
    void Update(float deltaTime) override;
    void OnApplicationPause(bool paused) override;
};
