/*
 * Answers ad requests without showing anything: load requests only write a log line, unless an
 * invalid flag silences them, and showing an interstitial always reports false.
 */
#include "ads/AdMobManager.h"

#include "engine/core/Log.h"

bool AdMobManager::FORCE_INVALID_FLG = false;
std::unique_ptr<AdMobManager> AdMobManager::mInstance;

AdMobManager& AdMobManager::Instance() {
    if (!mInstance) mInstance = std::make_unique<AdMobManager>();
    return *mInstance;
}

// Destroys the instance, so references taken earlier become invalid. The next Instance call makes
// a new one, while the static FORCE_INVALID_FLG keeps its value.
void AdMobManager::ResetInstance() { mInstance.reset(); }

// No ad network is linked in: requests are logged and never load.
void AdMobManager::LoadBanner(bool isAdaptive) {
    if (FORCE_INVALID_FLG || mInvalidFlg) return;
    PrintLog(std::string("AdMobManager: banner not loaded (no ad network in this build") + (isAdaptive ? ", adaptive)" : ")"));
}

void AdMobManager::ShowBanner() {}
void AdMobManager::HideBanner() {}

void AdMobManager::LoadInterstitial() {
    if (FORCE_INVALID_FLG || mInvalidFlg) return;
    PrintLog("AdMobManager: interstitial not loaded (no ad network in this build)");
}

bool AdMobManager::ShowInterstitial() { return false; }

void AdMobManager::PrintLog(const std::string& str) { engine::Log::Write(str); }
