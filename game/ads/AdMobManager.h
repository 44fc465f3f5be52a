#pragma once

#include <memory>
#include <string>

// Banner and interstitial ads. No ad network is linked into this build: every request is logged
// and nothing ever reports loaded, so no ad is shown.
class AdMobManager {
public:
    static bool FORCE_INVALID_FLG;

    static AdMobManager& Instance();
    static void ResetInstance();

    bool mInvalidFlg = false;
    bool mInterstitialCloseFlg = false;

    void LoadBanner(bool isAdaptive);
    void ShowBanner();
    void HideBanner();
    void LoadInterstitial();
    bool IsLoadedInterstitial() const { return false; }
    bool ShowInterstitial();
    void PrintLog(const std::string& str);

private:
    static std::unique_ptr<AdMobManager> mInstance;
};
