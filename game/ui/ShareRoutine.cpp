/*
 * Turns down a share request with a sound and a log entry, ignoring the result.
 */
#include "ui/ShareRoutine.h"

#include "audio/AudioManager.h"
#include "engine/core/Log.h"

bool ShareRoutine::StartTweet(const ResultData& /*resultData*/) {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_NG);
    engine::Log::Write("ShareRoutine: sharing is not available in this build");
    return false;
}
