/*
 * Counts frames in Update and turns the count into a rate once the interval has passed; that rate
 * is held until the next measurement and written to the label on every Update, so the text reads
 * "FPS:0" at first.
 */
#include "text/DebugBanner.h"

#include <charconv>

#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"

void DebugBanner::Start() {
    if (!Global::Instance().mDebugFlg) GetNode()->SetActive(false);
}

void DebugBanner::Update(float /*deltaTime*/) {
    UpdateDebugBanner();
    UpdateText();
}

void DebugBanner::UpdateDebugBanner() {
    ++mFrameCount;
    // Real time, not the sum of (possibly scaled) frame times.
    const double now = engine::Time::Monotonic();
    const double elapsed = now - static_cast<double>(mPrevTime);
    if (elapsed < MEASURE_INTERVAL) return;
    // Divides by the time really elapsed, since a frame seldom ends exactly on the interval: 33
    // frames in 0.55 s give 60.
    mFps = static_cast<float>(mFrameCount / elapsed);
    mFrameCount = 0;
    mPrevTime = static_cast<float>(engine::Time::Monotonic());
}

void DebugBanner::UpdateText() {
    if (TEXT_DEBUG != nullptr) TEXT_DEBUG->SetText(FormatFps(mFps));
}

std::string DebugBanner::FormatFps(float fps) {
    char buf[32];
    // to_chars writes no terminator, so result.ptr marks where the text ends.
    const auto result = std::to_chars(buf, buf + sizeof buf, fps);
    return "FPS:" + std::string(buf, result.ptr);
}

void DebugBanner::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TEXT_DEBUG);
}
