/*
 * Applies the app-wide input and frame-rate settings, starts the ads and then leaves for the next
 * scene, all within Start. It derives directly from the engine component, so no play time is
 * counted here.
 */
#include "scene/PreTitleSceneManager.h"

#include "ads/AdMobManager.h"
#include "ads/VideoAdsManager.h"
#include "data/Global.h"
#include "engine/core/App.h"
#include "engine/core/Scenes.h"
#include "engine/input/Input.h"

const char* PreTitleSceneManager::CalcNextSceneName(int totalPlayNum) {
    // The first two launches (no run counted, or one) still show the tutorial.
    return totalPlayNum > 1 ? "MainScene" : "TutorialScene";
}

void PreTitleSceneManager::Start() {
    engine::Input::SetMultiTouchEnabled(false);
    engine::App::SetTargetFrameRate(60);
    AdMobManager::Instance().LoadBanner(true);
    VideoAdsManager::Instance().InitVideoAdsManager(false);
    // Comes last so that the settings and ad calls above are made before the change of scene is
    // requested. A count of 1 gives the tutorial, 2 the main scene.
    engine::Scenes::Load(CalcNextSceneName(Global::Instance().GetSystemSD().mTotalPlayNum));
}
