#pragma once

#include "scene/BaseSceneManager.h"

namespace engine {
class Node;
}

// The manager of the demo scene: fits its two anchor groups to tall screens and answers its
// button with an OK or NG sound, half and half.
class SampleSceneManager : public BaseSceneManager {
public:
    engine::Node* TOP_GROUP = nullptr;
    engine::Node* BOTTOM_GROUP = nullptr;

    // Bound to the scene's button.
    void BtnAction();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void SubStart() override;
    void SubUpdate(float deltaTime) override;
};
