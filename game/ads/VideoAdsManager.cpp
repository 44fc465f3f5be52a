/*
 * Keeps one manager, created on demand, whose load flags are never set true here, so asking to
 * show a reward ends in a load request that does nothing.
 */
#include "ads/VideoAdsManager.h"

#include "engine/core/Log.h"

std::unique_ptr<VideoAdsManager> VideoAdsManager::mInstance;

VideoAdsManager& VideoAdsManager::Instance() {
    if (!mInstance) mInstance = std::make_unique<VideoAdsManager>();
    return *mInstance;
}

void VideoAdsManager::ResetInstance() { mInstance.reset(); }

void VideoAdsManager::InitVideoAdsManager(bool enableBanner) {
    mInterstitialLoadFlg = false;
    mRewardLoadFlg = false;
    mEnableBannerFlg = enableBanner;
    mRewardCallbackFunk = nullptr;
    engine::Log::Write("VideoAdsManager: no video-ad network in this build; nothing will load");
}

// No video-ad network is linked in: a load request never completes.
void VideoAdsManager::LoadReward() {}

// The callback is neither stored nor called, so a caller must not wait for it before going on.
void VideoAdsManager::ShowReward(RewardCallback /*funk*/) {
    if (!mRewardLoadFlg) {
        LoadReward();
        return;
    }
}

void VideoAdsManager::LoadInterstitial() {}
void VideoAdsManager::ShowInterstitial() {}
