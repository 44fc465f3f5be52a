#pragma once

#include "scene/IPlayTimeSink.h"

// Counts the scene managers' play-time seconds into the player record.
class SystemPlayTimeSink : public IPlayTimeSink {
public:
    void AddPlayTimeSecond() override;
};
