#pragma once

#include "scene/IPlayTimeSink.h"

// Counts the scene managers' play-time seconds into the player record's total play time.
// Install() makes it the process-wide sink of BaseSceneManager.
class PlayTimeRecorder : public IPlayTimeSink {
public:
    static void Install();
    void AddPlayTimeSecond() override;
};
