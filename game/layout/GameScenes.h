#pragma once

// Registers the game's scenes ("PreTitleScene", "TutorialScene", "MainScene") and makes the scene
// managers count play time into the player record.
class GameScenes {
public:
    static constexpr const char* BOOT_SCENE = "PreTitleScene";
    static void Register();
};
