/*
 * Forwards key presses to the tutorial scene manager's button methods once per press, and does
 * nothing while no manager is set. The key checks are independent, so several keys pressed in one
 * frame all take effect.
 */
#include "input/TutorialKeyInput.h"

#include "engine/core/ReferenceMap.h"
#include "engine/input/Input.h"
#include "scene/TutorialSceneManager.h"

void TutorialKeyInput::Update(float /*deltaTime*/) {
    using engine::Input;
    using engine::Key;
    TutorialSceneManager* m = TUTORIAL_SCENE_MANAGER;
    if (m == nullptr) return;
    if (Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::Space)) m->BtnTop();
    if (Input::GetKeyDown(Key::Left)) m->BtnLeft();
    if (Input::GetKeyDown(Key::Right)) m->BtnRight();
    if (Input::GetKeyDown(Key::Return)) m->BtnGameStart();
}

void TutorialKeyInput::RemapReferences(const engine::ReferenceMap& map) { map.Ref(TUTORIAL_SCENE_MANAGER); }
