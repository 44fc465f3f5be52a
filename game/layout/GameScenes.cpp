/*
 * Registers a builder under each scene name: the boot scene's is a lambda that makes one node with
 * its manager, the others are the layout classes' Build functions.
 */
#include "layout/GameScenes.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "layout/MainSceneLayout.h"
#include "layout/TutorialSceneLayout.h"
#include "scene/PreTitleSceneManager.h"

void GameScenes::Register() {
    engine::Scenes::Register(BOOT_SCENE, [](engine::SceneTree& tree) {
        tree.CreateNode("PreTitleSceneManager")->AddComponent<PreTitleSceneManager>();
    });
    engine::Scenes::Register(TutorialSceneLayout::NAME, &TutorialSceneLayout::Build);
    engine::Scenes::Register(MainSceneLayout::NAME, &MainSceneLayout::Build);
}
