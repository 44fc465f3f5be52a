#pragma once

// Receives the play-time seconds counted by the scene managers (the player record adds them to
// its total play time).
class IPlayTimeSink {
public:
    virtual ~IPlayTimeSink() = default;
    virtual void AddPlayTimeSecond() = 0;
};
