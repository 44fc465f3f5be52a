#include "scene/PlayTimeRecorder.h"

#include "data/Global.h"
#include "scene/BaseSceneManager.h"

#include <limits>

void PlayTimeRecorder::Install() {
    static PlayTimeRecorder recorder;
    BaseSceneManager::SetPlayTimeSink(&recorder);
}

void PlayTimeRecorder::AddPlayTimeSecond() {
    int& total = Global::Instance().GetSystemSD().mTotalPlayTime;
    // Stops at the largest int instead of overflowing (some 68 years of play).
    if (total < std::numeric_limits<int>::max()) ++total;
}
