#pragma once

#include <functional>
#include <memory>

// Rewarded and interstitial videos. No video-ad network is linked into this build: nothing ever
// loads, so mRewardLoadFlg stays false and no reward is offered.
class VideoAdsManager {
public:
    enum AD_TYPE : int { ZERO = 0, BANNER = 1, INTERSTITIAL = 2, REWARD = 3 };
    using RewardCallback = std::function<void(bool showComplete)>;

    static VideoAdsManager& Instance();
    static void ResetInstance();

    bool mEnableBannerFlg = false;
    bool mInterstitialLoadFlg = false;
    bool mRewardLoadFlg = false;
    RewardCallback mRewardCallbackFunk;

    void InitVideoAdsManager(bool enableBanner);
    bool IsRewardLoaded() const { return mRewardLoadFlg; }
    void LoadReward();
    // Without a loaded video asks for one and keeps nothing.
    void ShowReward(RewardCallback funk);
    bool IsInterstitialLoad() const { return mInterstitialLoadFlg; }
    void LoadInterstitial();
    void ShowInterstitial();

private:
    static std::unique_ptr<VideoAdsManager> mInstance;
};
