#pragma once

#include "engine/core/Component.h"

// The boot scene's manager: fixes the frame rate and single touch, starts the ad services and
// hands over to the tutorial (first two launches) or straight to the main scene.
class PreTitleSceneManager : public engine::Component {
public:
    // The scene the boot goes to for a player record with totalPlayNum runs started.
    static const char* CalcNextSceneName(int totalPlayNum);

protected:
    void Start() override;
};
