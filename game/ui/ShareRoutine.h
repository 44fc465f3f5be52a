#pragma once

#include "world/ResultData.h"

// Sharing a run with a screenshot. No share sheet is wired into this build yet: a share request
// is logged and answered with SE_NG, and nothing is posted.
class ShareRoutine {
public:
    static bool IsAvailable() { return false; }
    // Starts the share of this result; false when nothing could be started.
    static bool StartTweet(const ResultData& resultData);
};
