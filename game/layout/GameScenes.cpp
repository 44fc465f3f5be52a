#include "layout/GameScenes.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "layout/MainSceneLayout.h"
#include "layout/TutorialSceneLayout.h"
#include "scene/BaseSceneManager.h"
#include "scene/PreTitleSceneManager.h"
#include "scene/SystemPlayTimeSink.h"

void GameScenes::Register() {
    static SystemPlayTimeSink sink;
    BaseSceneManager::SetPlayTimeSink(&sink);
    engine::Scenes::Register(BOOT_SCENE, [](engine::SceneTree& tree) {
        tree.CreateNode("PreTitleSceneManager")->AddComponent<PreTitleSceneManager>();
    });
    engine::Scenes::Register(TutorialSceneLayout::NAME, &TutorialSceneLayout::Build);
    engine::Scenes::Register(MainSceneLayout::NAME, &MainSceneLayout::Build);
}
