#pragma once

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class TutorialSceneManager;

// Desktop keys for the tutorial: Up or Space hops, Left and Right step, Return starts the game.
class TutorialKeyInput : public engine::Component {
public:
    TutorialKeyInput() = default;
    TutorialKeyInput(const TutorialKeyInput&) = default;

    TutorialSceneManager* TUTORIAL_SCENE_MANAGER = nullptr;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
};
